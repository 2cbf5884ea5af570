/*
 * Runs the start-up sequence as a chain of coroutines that ends in a route change or in the
 * offline state shown on the splash page. The end of language loading starts the run; set-up steps
 * and the version check come first, then the internet check decides where to go. A soft update
 * found on the way is parked in pendingSoftUpdate and shown only after the next page has been
 * opened. Coroutines here can resume after the store is destroyed, so they take a liveness token
 * first and test it after a wait before touching members again.
 */
#include "tavix_app/app/splash_page/splash_store.h"

#include "shared/async/completion.h"
#include "shared/async/spawn.h"
#include "shared/async/with_timeout.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "shared/platform/connectivity_checker.h"
#include "shared/platform/host_lookup.h"
#include "shared/state/action_scope.h"
#include "tavix_app/app/logic/frame_scheduler.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/splash_page/splash_services.h"
#include "tavix_app/l10n/app_localizations.h"

#include <tavix/build_settings.h>

#include <QVariantMap>

namespace tavix {

namespace {

const QString notificationsLogName = QStringLiteral("notifications");

// The no-internet dialog closes with this answer when the user chose to disconnect.
bool isDisconnectAnswer(const QVariant& answer)
{
    // The type is tested first because toBool() would also turn other values, such as the number
    // 1, into true. An invalid variant, as left by a dialog that failed to open, matches neither
    // test and so counts as no.
    return (answer.metaType() == QMetaType::fromType<bool>() && answer.toBool())
           || answer == QVariant(QStringLiteral("disconnect"));
}

DialogRequest noInternetDialog()
{
    const AppLocalizations* l = AppLocalizations::of();
    DialogRequest request;
    request.component = QStringLiteral("NoInternetDialog");
    // Without loaded texts the request still goes out, only with no properties.
    if (l != nullptr) {
        request.properties = {{QStringLiteral("title"), l->disconnectVpnQuestion()},
                              {QStringLiteral("text"), l->serverUnavailableDisconnectVpnMessage()},
                              {QStringLiteral("message"), l->serverUnavailableDisconnectVpnMessage()}};
    }
    request.barrierDismissible = true;  // a tap outside counts as Cancel
    return request;
}

}  // namespace

SplashStore::SplashStore(Dependencies dependencies, QObject* parent) : QObject(parent), m_deps(std::move(dependencies))
{
    if (!m_deps.connectivity) {
        m_deps.connectivity = ConnectivityChecker::shared();
    }
    if (m_deps.probeHost.isEmpty()) {
        m_deps.probeHost = internetProbeHost();
    }
    SplashServices* services = m_deps.services.get();
    // Copies the flags once before connecting, so the properties are right even if no change
    // signal ever arrives.
    syncAuth();
    connect(services, &SplashServices::isAuthChanged, this, &SplashStore::syncAuth);
    connect(services, &SplashServices::isShowPrivacyChanged, this, &SplashStore::syncAuth);
    spawn(services->initLocale(), logName);
    // A language change later flips the flag inside one action, which notifies nothing.
    connect(services, &SplashServices::isLocaleLoadingChanged, this, [this, services]() {
        // The signal also fires when loading begins; only its end may start the sequence.
        if (!services->isLocaleLoading()) {
            spawn(loadData(), logName);
        }
    });
}

SplashStore::~SplashStore() = default;

QString SplashStore::internetProbeHost()
{
    // Trimming makes an override of nothing but blanks count as unset, so the build setting
    // applies.
    const QString fromEnvironment = qEnvironmentVariable(probeHostVariable).trimmed();
    return fromEnvironment.isEmpty() ? QStringLiteral(TAVIX_SETTING_INTERNET_PROBE_HOST) : fromEnvironment;
}

void SplashStore::syncAuth()
{
    ActionScope action;
    setState(m_isAuth, m_deps.services->isAuth(), [this]() { emit isAuthChanged(); });
    setState(m_isShowPrivacy, m_deps.services->isShowPrivacy(), [this]() { emit isShowPrivacyChanged(); });
}

void SplashStore::setOffline(bool isNoInternet, bool isLoading)
{
    ActionScope action;
    setState(m_isNoInternet, isNoInternet, [this]() { emit isNoInternetChanged(); });
    setState(m_isLoading, isLoading, [this]() { emit isLoadingChanged(); });
}

QCoro::Task<> SplashStore::loadData()
{
    // Both the language signal and requestPermissions() ask for a run; sharing one keeps the steps
    // from overlapping.
    return _loadDataOperation.run([this]() { return runSequence(); });
}

QCoro::Task<> SplashStore::runSequence()
{
    const LivenessToken alive = m_liveness.token();
    SplashServices& services = *m_deps.services;
    try {
        // Start-up goes on after a timeout as well as after a failure: notifications must not hold
        // the user on the splash page for more than ten seconds.
        const bool inTime = co_await withTimeout(*m_deps.timers, notificationSetUpLimit, services.notificationSetUp());
        if (!inTime) {
            Log::e(QStringLiteral("Notification setup timed out during app startup"), notificationsLogName, std::nullopt,
                   std::nullopt, false);
        }
    } catch (...) {
        Log::e(QStringLiteral("Notification setup failed during app startup"), notificationsLogName,
               describeError(std::current_exception()));
    }
    if (!alive) {
        co_return;
    }
    try {
        // Unlike the notification step this wait has no time limit, but a failure is likewise only
        // logged.
        co_await services.vpnInitialization();
    } catch (...) {
        Log::e(QStringLiteral("VPN initialization failed during app startup"), logName,
               describeError(std::current_exception()));
    }
    if (!alive) {
        co_return;
    }
    const VersionCheckData data = co_await services.checkVersion();
    if (!alive) {
        co_return;
    }
    // A forced update ends the run here, so neither the internet check nor another page follows.
    if (data.result == VersionCheckResult::forceUpdate) {
        m_deps.navigation->go(QStringLiteral("/force_update"), QVariant::fromValue(data));
        co_return;
    }
    // Assigned on every run that gets this far, so a soft update left from an earlier run is
    // dropped when the new check no longer reports one.
    pendingSoftUpdate = data.result == VersionCheckResult::softUpdate ? std::optional(data) : std::nullopt;
    if (m_isShowPrivacy) {
        // Navigation comes before the dialog so that the dialog belongs to the greeting page, not
        // to the splash page being left.
        m_deps.navigation->go(QStringLiteral("/greeting"));
        co_await _showPendingSoftUpdate();
        co_return;
    }
    co_await checkInternetOnEnter();
}

QCoro::Task<> SplashStore::checkInternetOnEnter()
{
    const LivenessToken alive = m_liveness.token();
    const bool online = co_await isInternetAvailable();
    if (!alive) {
        co_return;
    }
    if (online) {
        co_await _openRoute();
        co_return;
    }
    // With the VPN already disconnected there is nothing to offer to disconnect, so the offline
    // message is shown straight away.
    if (m_deps.services->vpnStatus() == VPNStatus::disconnected) {
        setOffline(true, false);
        co_return;
    }
    QVariant answer;
    try {
        answer = co_await m_deps.navigation->showAlertDialog(noInternetDialog());
    } catch (...) {
        // No dialog could be shown: the message and the retry control still offer a way on.
        Log::e(QStringLiteral("No-internet dialog failed: ") + describeError(std::current_exception()), logName);
    }
    if (!alive) {
        co_return;
    }
    if (isDisconnectAnswer(answer)) {
        // Runs on its own: this check (and the start-up run) ends here.
        spawn(disconnectAndCheck(), logName);
        co_return;
    }
    setOffline(true, false);
}

QCoro::Task<> SplashStore::disconnectAndCheck()
{
    const LivenessToken alive = m_liveness.token();
    // If the second check also finds no internet while the status is now disconnected, it ends in
    // the offline message instead of asking again.
    co_await m_deps.services->disconnectRequest();
    if (alive) {
        co_await checkInternetOnEnter();
    }
}

QCoro::Task<bool> SplashStore::isInternetAvailable()
{
    try {
        // First the cheap test: without a network there is no point in a lookup. A network alone
        // does not prove internet access, so a host name must resolve as well.
        const QList<ConnectivityKind> kinds = co_await m_deps.connectivity->checkConnectivity();
        if (!ConnectivityChecker::isOnline(kinds)) {
            co_return false;
        }
    } catch (...) {
        co_return false;
    }
    // Shared with the resolver's callback and the timer, which may fire after this frame is gone.
    std::shared_ptr<HostLookup> lookup = m_deps.hostLookup;
    // The resolver's callback and the timer each hold a copy and either can complete the wait. An
    // empty value means that time ran out; a failed lookup arrives as a value carrying an error.
    Completion<std::optional<QHostInfo>> answer;
    int id = -1;
    try {
        id = lookup->start(m_deps.probeHost, [answer](const QHostInfo& info) mutable { answer.complete(info); });
    } catch (...) {
        co_return false;
    }
    TimerHandle limit = m_deps.timers->singleShot(dnsLimit, [answer]() mutable { answer.complete(std::nullopt); });
    const std::optional<QHostInfo> info = co_await answer;
    if (!info) {
        // The lookup is still running after a timeout, so it is cancelled by its id.
        lookup->abort(id);
        co_return false;
    }
    const QList<QHostAddress> addresses = info->addresses();
    // A lookup can end without an error and still bring no address, so the first address is
    // checked too.
    co_return info->error() == QHostInfo::NoError && !addresses.isEmpty() && !addresses.first().isNull();
}

QCoro::Task<> SplashStore::_openRoute()
{
    const LivenessToken alive = m_liveness.token();
    co_await m_deps.timers->sleep(routeDelay);
    if (!alive) {
        co_return;
    }
    // Read after the delay, so a sign-in change during those two seconds still picks the right
    // page.
    if (m_isAuth) {
        m_deps.navigation->go(QStringLiteral("/home"), QVariantMap{{QStringLiteral("isNotBackground"), true}});
    } else {
        m_deps.navigation->go(QStringLiteral("/auth"));
    }
    co_await _showPendingSoftUpdate();
}

QCoro::Task<> SplashStore::_showPendingSoftUpdate()
{
    if (!pendingSoftUpdate) {
        co_return;
    }
    // Copied and cleared before the first wait: a second caller that comes in meanwhile finds
    // nothing, and the dialog is shown once.
    const VersionCheckData data = *pendingSoftUpdate;
    pendingSoftUpdate.reset();
    const LivenessToken alive = m_liveness.token();
    // Waiting a frame gives the page just navigated to a chance to appear before the dialog opens
    // over it.
    if (m_deps.frames != nullptr) {
        co_await m_deps.frames->nextFrame();
    }
    if (alive) {
        co_await m_deps.services->showSoftUpdateDialog(data);
    }
}

QCoro::Task<> SplashStore::refresh()
{
    const LivenessToken alive = m_liveness.token();
    {
        ActionScope action;
        // Each way out of this method that leaves the store alive must clear the flag again;
        // setOffline() does so on both paths.
        setState(m_isLoading, true, [this]() { emit isLoadingChanged(); });
    }
    const bool online = co_await isInternetAvailable();
    if (!alive) {
        co_return;
    }
    if (!online) {
        setOffline(true, false);
        co_return;
    }
    try {
        // The catalog may not have loaded while offline, so it is reloaded before moving on; a
        // failure does not stop the user from continuing.
        co_await m_deps.services->catalogInit();
    } catch (...) {
        Log::e(QStringLiteral("Catalog reload failed on retry: ") + describeError(std::current_exception()), logName);
    }
    if (!alive) {
        co_return;
    }
    setOffline(false, false);
    // Probes the connection a second time, so the page can still return to the offline state if it
    // dropped during the reload.
    co_await checkInternetOnEnter();
}

QCoro::Task<> SplashStore::saveSpParam()
{
    const LivenessToken alive = m_liveness.token();
    // If storing the acceptance throws, the navigation below is skipped and the user stays on the
    // page.
    co_await m_deps.services->saveSpParam();
    if (alive) {
        m_deps.navigation->go(QStringLiteral("/notif_permit"));
    }
}

void SplashStore::openDocumentsScreen(const QString& contentKey, const QString& title)
{
    m_deps.navigation->push(QStringLiteral("/agreement"),
                            QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("contentKey"), contentKey}});
}

QCoro::Task<> SplashStore::requestPermissions()
{
    const LivenessToken alive = m_liveness.token();
    co_await m_deps.services->notificationPermission();
    if (!alive) {
        co_return;
    }
    // The route's builder starts the run; this call joins it.
    m_deps.navigation->go(QStringLiteral("/splash"));
    spawn(loadData(), logName);
}

void SplashStore::tapRefresh()
{
    spawn(refresh(), logName);
}

void SplashStore::tapAccept()
{
    spawn(saveSpParam(), logName);
}

void SplashStore::tapContinue()
{
    spawn(requestPermissions(), logName);
}

}  // namespace tavix
