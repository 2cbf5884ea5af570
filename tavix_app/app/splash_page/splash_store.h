#pragma once

// QCoro first: moc cannot parse <concepts> when the async primitives pull it in first.
#include <QCoro/QCoroTask>
#include <QObject>

#include "shared/async/shared_op.h"
#include "shared/state/liveness.h"
#include "tavix_app/app/logic/version_check_service.h"

#include <chrono>
#include <memory>
#include <optional>

namespace tavix {

class ConnectivityChecker;
class FrameScheduler;
class HostLookup;
class NavigationService;
class SplashServices;
class TimerService;

// The start-up sequence of the screens: notification set-up, VPN initialisation and the update
// check, then the forced-update page, the greeting, or after an internet check the home or the
// sign-in page. Keeps the user on the splash page while offline, with a way on. Lives for the
// process.
class SplashStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuth READ isAuth NOTIFY isAuthChanged)
    Q_PROPERTY(bool isShowPrivacy READ isShowPrivacy NOTIFY isShowPrivacyChanged)
    Q_PROPERTY(bool isNoInternet READ isNoInternet NOTIFY isNoInternetChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    static inline const QString logName = QStringLiteral("SplashStore");
    static constexpr std::chrono::seconds notificationSetUpLimit{10};
    static constexpr std::chrono::seconds dnsLimit{3};
    static constexpr std::chrono::seconds routeDelay{2};
    // The environment variable that overrides the build's probe host.
    static inline const char* const probeHostVariable = "TAVIX_INTERNET_PROBE_HOST";

    struct Dependencies {
        std::shared_ptr<SplashServices> services;
        NavigationService* navigation = nullptr;
        TimerService* timers = nullptr;
        FrameScheduler* frames = nullptr;                    // none: no wait for the frame
        std::shared_ptr<ConnectivityChecker> connectivity;  // none: ConnectivityChecker::shared()
        std::shared_ptr<HostLookup> hostLookup;
        QString probeHost;  // empty: internetProbeHost()
    };

    // Starts the language resolution and follows the authentication flags.
    explicit SplashStore(Dependencies dependencies, QObject* parent = nullptr);
    ~SplashStore() override;

    // The environment's override, else the build setting.
    static QString internetProbeHost();

    bool isAuth() const { return m_isAuth; }
    bool isShowPrivacy() const { return m_isShowPrivacy; }
    bool isNoInternet() const { return m_isNoInternet; }
    bool isLoading() const { return m_isLoading; }
    bool hasPendingSoftUpdate() const { return pendingSoftUpdate.has_value(); }

    // The running start-up sequence, or a new one.
    QCoro::Task<> loadData();
    QCoro::Task<> checkInternetOnEnter();
    QCoro::Task<> refresh();
    QCoro::Task<> saveSpParam();
    Q_INVOKABLE void openDocumentsScreen(const QString& contentKey, const QString& title);
    QCoro::Task<> requestPermissions();
    // Never fails: any failure is false.
    QCoro::Task<bool> isInternetAvailable();

    // The page's controls: start the operation, nobody waits for it.
    Q_INVOKABLE void tapRefresh();
    Q_INVOKABLE void tapAccept();
    Q_INVOKABLE void tapContinue();

signals:
    void isAuthChanged();
    void isShowPrivacyChanged();
    void isNoInternetChanged();
    void isLoadingChanged();

private:
    QCoro::Task<> runSequence();
    QCoro::Task<> _openRoute();
    QCoro::Task<> _showPendingSoftUpdate();
    QCoro::Task<> disconnectAndCheck();
    void syncAuth();
    void setOffline(bool isNoInternet, bool isLoading);

    Dependencies m_deps;
    bool m_isAuth = false;
    bool m_isShowPrivacy = false;
    bool m_isNoInternet = false;
    bool m_isLoading = false;
    SharedOp<> _loadDataOperation;
    std::optional<VersionCheckData> pendingSoftUpdate;
    Liveness m_liveness;
};

}  // namespace tavix
