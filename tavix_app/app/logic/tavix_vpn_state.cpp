/*
 * Connects application-wide events to the services that act on them for as long as the object
 * lives. Construction fills the provider scope, subscribes to engine, window and locale changes,
 * applies the locale and starts the tray store; destruction goes through dispose. Window events
 * feed the client logs, while minimise and close also start coroutines that hide or quit the
 * application. A resume reported by the engine refreshes configuration, VPN state and billing.
 */
#include "tavix_app/app/logic/tavix_vpn_state.h"

#include "shared/async/spawn.h"
#include "shared/log/log.h"
#include "tavix_app/app/app_config/app_config_source.h"
#include "tavix_app/app/client_logs/client_log_delivery_coordinator.h"
#include "tavix_app/app/client_logs/client_log_service.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/app/logic/tray_store.h"
#include "tavix_app/app/logic/vpn_control.h"
#include "tavix_app/l10n/localization_scope.h"

#include <QLocale>

namespace tavix {

namespace {

const QString logName = QStringLiteral("TrayStore");

}  // namespace

TavixVPNState::TavixVPNState(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_providers(std::make_unique<RouteScope>(QStringLiteral("root")))
{
    for (const ScopedProvider& provider : m_deps.providers) {
        m_providers->provide(provider);
    }
    initState();
}

TavixVPNState::~TavixVPNState()
{
    dispose();
}

QObject* TavixVPNState::trayStoreObject() const
{
    return m_deps.trayStore.get();
}

QObject* TavixVPNState::localeStoreObject() const
{
    return m_deps.localeStore.get();
}

bool TavixVPNState::isLoadingLocale() const
{
    return m_deps.localeStore->isLoadingLocale();
}

QString TavixVPNState::localeName() const
{
    return m_deps.localeStore->selectLocalization().toLower();
}

void TavixVPNState::initState()
{
    // The engine is optional; without it the refreshes on resume are not triggered from here.
    if (m_deps.engine) {
        m_lifecycle = connect(m_deps.engine.data(), &veltra::Engine::lifecycleStateChanged, this,
                              &TavixVPNState::didChangeAppLifecycleState);
    }
    m_windowListener = m_deps.window.addEventListener(this, [this](const QString& event, const QVariant&) {
        onWindowEvent(event);
        if (event == u"minimize") {
            spawn(onWindowMinimize(), logName);
        } else if (event == u"close") {
            spawn(onWindowClose(), logName);
        }
    });
    connect(m_deps.localeStore.get(), &LocaleStore::isLoadingLocaleChanged, this, &TavixVPNState::applyLocale);
    connect(m_deps.localeStore.get(), &LocaleStore::selectLocalizationChanged, this, &TavixVPNState::applyLocale);
    // The signals report only later changes, so the present state is applied by hand. If the store
    // is still loading, the texts wait for its next signal.
    applyLocale();
    spawn(m_deps.trayStore->init(), logName);
}

void TavixVPNState::applyLocale()
{
    if (!m_deps.localeStore->isLoadingLocale()) {
        // The shell's locale is the chosen code in lower case; an unknown code keeps English texts.
        const QLocale locale(localeName());
        // Set even when no texts exist for the code: only the texts fall back to English.
        QLocale::setDefault(locale);
        if (!LocalizationScope::instance().load(locale)) {
            LocalizationScope::instance().load(QLocale(QLocale::English));
        }
    }
    // Emitted during loading too, so listeners also learn that loading has begun.
    emit localeChanged();
}

void TavixVPNState::didChangeAppLifecycleState(veltra::AppLifecycleState state)
{
    if (state != veltra::AppLifecycleState::resumed) {
        return;
    }
    if (m_deps.appConfig) {
        spawn(m_deps.appConfig->refreshOnResume(), logName);
    }
    spawn(m_deps.vpn->refreshState(), logName);
    if (m_deps.billingHook) {
        spawn(m_deps.billingHook->onAppResumed(), logName);
    }
}

void TavixVPNState::onWindowEvent(const QString& eventName)
{
    // Without a client log the delivery coordinator is not told either.
    if (!m_deps.clientLog) {
        return;
    }
    if (eventName == u"blur" || eventName == u"focus" || eventName == u"restore") {
        m_deps.clientLog->logWindowEvent(eventName);
        return;
    }
    if (eventName != u"hide" && eventName != u"show") {
        return;
    }
    // Hiding the window counts as hidden and showing it as resumed, but only for logging and
    // delivery; this does not run the refreshes in didChangeAppLifecycleState.
    const auto state = eventName == u"hide" ? veltra::AppLifecycleState::hidden : veltra::AppLifecycleState::resumed;
    m_deps.clientLog->logOnLifecycleChanged(state);
    if (m_deps.delivery) {
        m_deps.delivery->onLifecycleChanged(state);
    }
}

QCoro::Task<> TavixVPNState::onWindowMinimize()
{
    // Without a tray icon a hidden window could not be reached again: it stays minimised.
    const auto alive = m_liveness.token();
    const QVariant available = co_await m_deps.tray.invokeMethod(QStringLiteral("isAvailable"));
    // This object may be gone by the time the tray answers, so the token is checked before m_deps
    // is used again. An empty answer reads as false and leaves the window minimised.
    if (alive && available.toBool()) {
        co_await m_deps.trayStore->hideApp();
    }
}

QCoro::Task<> TavixVPNState::onWindowClose()
{
    Log::i(QStringLiteral("Quit requested from window close"), logName);
    co_await m_deps.trayStore->quitApp();
}

void TavixVPNState::dispose()
{
    disconnect(m_lifecycle);
    // The listener captures this object and must be removed before it goes. Resetting the id to -1
    // keeps a repeated dispose from removing it twice.
    if (m_windowListener >= 0) {
        m_deps.window.removeEventListener(m_windowListener);
        m_windowListener = -1;
    }
    m_deps.trayStore->dispose();
}

}  // namespace tavix
