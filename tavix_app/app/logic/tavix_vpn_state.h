#pragma once

#include "engine/include/veltra/engine.h"
#include "engine/include/veltra/method_channel.h"
#include "shared/state/liveness.h"
#include "tavix_app/route_scope.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace tavix {

class AppConfigSource;
class BillingHook;
class ClientLogDeliveryCoordinator;
class ClientLogService;
class LocaleStore;
class TrayStore;
class VpnControl;

// The state behind the root view: the tray, the language the shell is built in, the lifecycle
// and the window's events. Created before the root view loads, destroyed with it.
class TavixVPNState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* trayStore READ trayStoreObject CONSTANT)
    Q_PROPERTY(QObject* localeStore READ localeStoreObject CONSTANT)
    Q_PROPERTY(QObject* router READ router CONSTANT)
    Q_PROPERTY(QObject* navigation READ navigation CONSTANT)
    Q_PROPERTY(QObject* providers READ providers CONSTANT)
    Q_PROPERTY(bool isLoadingLocale READ isLoadingLocale NOTIFY localeChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY localeChanged)
public:
    struct Dependencies {
        std::shared_ptr<TrayStore> trayStore;
        std::shared_ptr<LocaleStore> localeStore;
        std::shared_ptr<VpnControl> vpn;
        std::shared_ptr<AppConfigSource> appConfig;     // may be null
        std::shared_ptr<BillingHook> billingHook;       // may be null
        std::shared_ptr<ClientLogService> clientLog;    // may be null
        std::shared_ptr<ClientLogDeliveryCoordinator> delivery;  // may be null
        veltra::MethodChannel window;
        veltra::MethodChannel tray;
        QPointer<veltra::Engine> engine;  // lifecycle source; may be null
        QObject* router = nullptr;
        QObject* navigation = nullptr;  // the facade the overlay host attaches to; may be null
        // The values every screen below can read, in their order; they end with the state.
        std::vector<ScopedProvider> providers{};
    };

    explicit TavixVPNState(Dependencies dependencies, QObject* parent = nullptr);
    ~TavixVPNState() override;

    bool isLoadingLocale() const;
    QString localeName() const;
    QObject* router() const { return m_deps.router; }
    QObject* navigation() const { return m_deps.navigation; }
    RouteScope* providers() const { return m_providers.get(); }

    void didChangeAppLifecycleState(veltra::AppLifecycleState state);
    void onWindowEvent(const QString& eventName);
    QCoro::Task<> onWindowMinimize();
    QCoro::Task<> onWindowClose();

signals:
    void localeChanged();

private:
    QObject* trayStoreObject() const;
    QObject* localeStoreObject() const;
    void initState();
    void dispose();
    void applyLocale();

    Dependencies m_deps;
    std::unique_ptr<RouteScope> m_providers;
    QMetaObject::Connection m_lifecycle;
    int m_windowListener = -1;
    Liveness m_liveness;
};

}  // namespace tavix
