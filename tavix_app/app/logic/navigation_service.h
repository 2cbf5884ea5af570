#pragma once

#include "shared/async/timer_service.h"
#include "tavix_app/app/logic/dialog_session.h"
#include "tavix_app/router.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <chrono>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavix {

class FrameScheduler;

enum class SnackBarType { success, error };

// The one way the rest of the application navigates and puts dialogs and snack bars on screen.
// The overlay host (OverlayHost.qml) stands for the navigator's context: it attaches itself and
// draws what this service holds.
class NavigationService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList dialogs READ dialogs NOTIFY dialogsChanged)
    Q_PROPERTY(bool snackBarVisible READ snackBarVisible NOTIFY snackBarChanged)
    Q_PROPERTY(QString snackBarMessage READ snackBarMessage NOTIFY snackBarChanged)
    Q_PROPERTY(bool snackBarIsError READ snackBarIsError NOTIFY snackBarChanged)
    Q_PROPERTY(bool snackBarShowCloseButton READ snackBarShowCloseButton NOTIFY snackBarChanged)
    Q_PROPERTY(bool snackBarPlain READ snackBarPlain NOTIFY snackBarChanged)
public:
    using Predicate = std::function<bool()>;
    using DialogBuilder = std::function<DialogRequest()>;

    static inline const QString errorDialogComponent = QStringLiteral("ErrorAlertDialog");

    NavigationService(TimerService& timers, FrameScheduler* frames, QObject* parent = nullptr);
    ~NavigationService() override;

    Router* router() const { return m_router; }
    // Set once during start-up; a `go` that came before is applied now.
    void setRouter(Router* router);
    void setFrameScheduler(FrameScheduler* frames) { m_frames = frames; }
    FrameScheduler* frameScheduler() const { return m_frames; }

    // Replaces the location and closes every dialog. Before the router is set, the latest
    // request is kept.
    Q_INVOKABLE void go(const QString& location, const QVariant& extra = {});
    void push(const QString& location, const QVariant& extra = {}, std::function<void()> then = {});
    // Closes the top dialog, else pops the router when it can.
    Q_INVOKABLE void pop();

    void showSnackBar(const QString& message, int durationInSeconds = 3, bool showCloseButton = false,
                      SnackBarType type = SnackBarType::error);
    // The toolkit's plain (text only) snack bar, in the same place: one snack bar at a time.
    void showPlainSnackBar(const QString& message, std::chrono::milliseconds duration);
    // Also the close action of the snack bar and its swipe.
    Q_INVOKABLE void hideSnackBar();

    // Completes with the dialog's answer when it closes; throws when no host is attached.
    QCoro::Task<QVariant> showAlertDialog(DialogRequest request);
    // The one-at-a-time error dialog; see the flag.
    QCoro::Task<> showErrorDialog(QString title, QString message, std::function<void()> completion,
                                  DialogBuilder builder = {}, Predicate reshowWhile = {});
    bool isErrorDialogShown() const { return m_errorDialogShown; }
    // A navigator context exists: dialogs can be shown.
    bool hasOverlayHost() const { return m_host != nullptr; }

    // The overlay host: the navigator's context. It is ready once its `ready` property is true.
    Q_INVOKABLE void attachOverlayHost(QObject* host);
    Q_INVOKABLE void detachOverlayHost(QObject* host);

    QVariantList dialogs() const;
    bool snackBarVisible() const { return m_snackBar.has_value(); }
    QString snackBarMessage() const { return m_snackBar ? m_snackBar->message : QString(); }
    bool snackBarIsError() const { return m_snackBar && m_snackBar->type == SnackBarType::error; }
    bool snackBarShowCloseButton() const { return m_snackBar && m_snackBar->showCloseButton; }
    bool snackBarPlain() const { return m_snackBar && m_snackBar->plain; }

signals:
    void dialogsChanged();
    void dialogOpened(QObject* dialog);
    void snackBarChanged();

private:
    struct SnackBar {
        QString message;
        std::chrono::milliseconds duration;
        bool showCloseButton = false;
        SnackBarType type = SnackBarType::error;
        bool plain = false;
    };

    bool hostReady() const;
    void requestSnackBar(const SnackBar& snackBar);
    void presentSnackBar(const SnackBar& snackBar);
    void closeAllDialogs();
    void removeDialog(DialogSession* dialog);
    void afterNextFrame(std::function<void()> callback);
    QCoro::Task<> nextFrame();
    QString currentLocation() const;

    TimerService* m_timers;
    FrameScheduler* m_frames;
    QPointer<Router> m_router;
    QPointer<QObject> m_host;
    std::optional<std::pair<QString, QVariant>> m_pendingGo;
    std::vector<QPointer<DialogSession>> m_dialogs;
    std::optional<SnackBar> m_snackBar;
    TimerHandle m_snackBarTimer;
    bool m_errorDialogShown = false;
};

// The process's facade, created at first use.
NavigationService& navigationService();

}  // namespace tavix
