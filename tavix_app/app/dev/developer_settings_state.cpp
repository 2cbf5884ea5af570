/*
 * Holds the developer page's editable server overrides and log switch, and writes them to
 * DevConfig. The fields start from the stored values; edits stay in memory until
 * saveServerSettings(), while the log switch is stored as soon as it is toggled. Both writes are
 * coroutines that the page may not outlive, so they copy what they need before the first
 * suspension.
 */
#include "tavix_app/app/dev/developer_settings_state.h"

#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/app/logic/main_store.h"

#include "data/src/dev/dev_config.h"

#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"

namespace tavix {

namespace {

DeveloperSettingsState::Services locatorServices()
{
    ServiceLocator& locator = serviceLocator();
    DeveloperSettingsState::Services services;
    if (locator.isRegistered<DevConfig>()) {
        services.devConfig = locator.get<DevConfig>();
    }
    // The store is looked up when the function runs, so one registered after this state was made
    // still gets the bump.
    services.bumpDebugRevision = [] {
        ServiceLocator& current = serviceLocator();
        if (current.isRegistered<MainStore>()) {
            current.get<MainStore>()->bumpDebugRevision();
        }
    };
    return services;
}

}  // namespace

DeveloperSettingsState::DeveloperSettingsState(QObject* parent) : DeveloperSettingsState(locatorServices(), parent)
{
    // The root view's catalog store, the one every route reads.
    if (serviceLocator().isRegistered<EndpointStore>()) {
        m_endpointStore = serviceLocator().get<EndpointStore>().get();
    }
}

// The initialisers read m_services, not the moved-from parameter, which relies on m_services being
// declared before the fields. Without a config the texts are empty and logs are off.
DeveloperSettingsState::DeveloperSettingsState(Services services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_url(m_services.devConfig ? m_services.devConfig->baseUrlOverride() : QString()),
      m_port(m_services.devConfig ? m_services.devConfig->portOverride() : QString()),
      m_logsEnabled(m_services.devConfig && m_services.devConfig->logsEnabled())
{
}

DeveloperSettingsState::~DeveloperSettingsState() = default;

void DeveloperSettingsState::setEndpointStore(EndpointStore* store)
{
    if (m_endpointStore != store) {
        m_endpointStore = store;
        emit endpointStoreChanged();
    }
}

// An edit also drops the error shown for the previous address. Setting the same text again changes
// nothing, so the error stays.
void DeveloperSettingsState::setUrl(const QString& url)
{
    if (m_url != url) {
        m_url = url;
        emit urlChanged();
        setUrlError({});
    }
}

void DeveloperSettingsState::setPort(const QString& port)
{
    if (m_port != port) {
        m_port = port;
        emit portChanged();
    }
}

void DeveloperSettingsState::setUrlError(const QString& text)
{
    if (m_urlError != text) {
        m_urlError = text;
        emit urlErrorChanged();
    }
}

void DeveloperSettingsState::saveServerSettings()
{
    spawn(saveServerSettingsAsync(), QStringLiteral("DeveloperSettingsState.save"));
}

QCoro::Task<> DeveloperSettingsState::saveServerSettingsAsync()
{
    const std::shared_ptr<DevConfig> devConfig = m_services.devConfig;
    if (!devConfig) {
        co_return;
    }
    // Only the stored values are trimmed; the fields keep what was typed.
    const QString url = m_url.trimmed();
    const QString port = m_port.trimmed();
    // The REST client would ignore such an address, so storing it would only look like a save.
    if (!url.isEmpty() && !DevConfig::isAcceptableOverride(url)) {
        // Returns before any write, so a refused address leaves the port unsaved too.
        setUrlError(refusedUrlText);
        co_return;
    }
    setUrlError({});
    // Must be worked out before setBaseUrl(), while the old override can still be read. A blank
    // field over a stored address gives true; a blank field with nothing stored gives false and
    // skips the endpoint reload.
    const bool removed = url.isEmpty() && !devConfig->baseUrlOverride().isEmpty();
    const QPointer<EndpointStore> endpoints = m_endpointStore;
    const QPointer<DeveloperSettingsState> self(this);
    co_await devConfig->setPort(port);
    co_await devConfig->setBaseUrl(url);
    if (removed && endpoints) {
        co_await endpoints->initialize();
    }
    // The page may have been closed during the writes; they still finish, but no snack bar is
    // shown.
    if (self && UiNavigator::handler() != nullptr) {
        UiNavigator::handler()->showPlainSnackBar(savedText, UiNavigator::snackBarDuration);
    }
}

void DeveloperSettingsState::toggleLogs(bool enabled)
{
    spawn(toggleLogsAsync(enabled), QStringLiteral("DeveloperSettingsState.toggleLogs"));
}

// The switch moves at once, before the write, and also when there is no config to write to.
QCoro::Task<> DeveloperSettingsState::toggleLogsAsync(bool enabled)
{
    if (m_logsEnabled != enabled) {
        m_logsEnabled = enabled;
        emit logsEnabledChanged();
    }
    const std::shared_ptr<DevConfig> devConfig = m_services.devConfig;
    const std::function<void()> bump = m_services.bumpDebugRevision;
    if (!devConfig) {
        co_return;
    }
    co_await devConfig->setLogsEnabled(enabled);
    // Runs after the write, so whoever reacts to the new revision finds the setting already
    // stored.
    if (bump) {
        bump();
    }
}

}  // namespace tavix
