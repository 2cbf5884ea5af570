/*
 * Joins the settings, server list and connection services behind one object, forwarding calls to
 * them and relaying their change signals. The constructor spawns the initialization, which the
 * data load and the state refresh also await before they go on. The data load then reads settings,
 * loads the server classes in turn, picks the selected server and may raise the auto-connect
 * request. Its coroutines take a liveness token at the start and test it after waits, because the
 * service can be destroyed meanwhile.
 */
#include "tavix_app/app/logic/vpn/vpn_service.h"

#include "shared/async/spawn.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "shared/log/stack_trace.h"
#include "shared/state/action_scope.h"
#include "tavix_app/app/logic/vpn/vpn_connection_mode.h"

#include <exception>
#include <utility>

namespace tavix {

// The settings service must exist before the connection service, whose callbacks capture a raw
// pointer to it. The environment's request handler is dereferenced, so it must not be null, and it
// is read before the environment is moved away in the last construction.
VpnService::VpnService(AppEventSink& eventBus, std::function<void(bool)> onVpnActiveChanged, VpnUseCases useCases,
                       Environment environment, QObject* parent)
    : VpnControl(parent), m_useCases(useCases), m_feedback(environment.feedback)
{
    m_settings = std::make_unique<VpnSettingsService>(useCases);
    m_servers = std::make_unique<VpnServerService>(useCases, *environment.requests);
    VpnSettingsService* settings = m_settings.get();
    m_connection = std::make_unique<VpnConnectionService>(
        eventBus, [settings](ServerModel server) { return settings->saveLastConnected(std::move(server)); },
        std::move(onVpnActiveChanged), [settings] { return settings->selectedServer(); }, std::move(useCases),
        std::move(environment));

    connect(m_settings.get(), &VpnSettingsService::changed, this, &VpnService::changed);
    connect(m_servers.get(), &VpnServerService::changed, this, &VpnService::changed);
    // A status change has its own signal, sent before the general one; the signals in the loop
    // below are relayed as changed alone.
    connect(m_connection.get(), &VpnConnectionService::statusChanged, this, [this] {
        emit statusChanged();
        emit changed();
    });
    for (auto signal : {&VpnConnectionService::trafficChanged, &VpnConnectionService::connectCountryChanged,
                        &VpnConnectionService::connectIpServerChanged, &VpnConnectionService::connectCountryIdChanged,
                        &VpnConnectionService::connectVpnServerIdChanged,
                        &VpnConnectionService::outboundOptionsChanged}) {
        connect(m_connection.get(), signal, this, &VpnService::changed);
    }

    spawn(startInitialization(), logName);
}

VpnService::~VpnService() = default;

QCoro::Task<> VpnService::initialization()
{
    return m_initialization.run([this] { return init(); });
}

QCoro::Task<> VpnService::startInitialization()
{
    try {
        co_await initialization();
    } catch (...) {
        // Kept by the operation: each waiter meets it and reports it in its own words.
    }
}

// Takes over whatever connection state the engine reports at start. Auto-connect is read first
// because the decision below needs it before loadInitData() has read the settings.
QCoro::Task<> VpnService::init()
{
    const LivenessToken alive = m_liveness.token();
    m_settings->fetch(SettingsPrefKey::isAutoConnect);
    co_await m_connection->initialize();
    if (!alive) {
        co_return;
    }
    // A connection found already running is ended when the user has auto-connect turned off.
    if (status() == VPNStatus::connected && !m_settings->isAutoconnect()) {
        co_await m_connection->disconnectRequest(false);
        if (!alive) {
            co_return;
        }
    }
    // One missing value is enough to go on: a connection with an address but no country still
    // consults the last connected server. Without a connection there is nothing to fill in.
    if (status() != VPNStatus::connected || (!connectIpServer().isEmpty() && !connectCountry().isEmpty())) {
        co_return;
    }
    if (const std::optional<ServerModel> last = m_useCases.fetchLastConnectedServer->execute()) {
        m_connection->fillMissingDisplayInfo(last->country.isoName, last->ip);
    }
}

QCoro::Task<> VpnService::initDataMainFlow()
{
    const LivenessToken alive = m_liveness.token();
    setLoadingInitData(true);
    // The error is held until after the liveness check, so that success and failure share one
    // check before members are touched. It ends here as a log entry and a flag; the caller does
    // not receive it.
    std::exception_ptr failure;
    try {
        co_await loadInitData();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    if (failure) {
        Log::e(QStringLiteral("VPN data initialization failed"), logName, describeError(failure), StackTrace::current());
        setErrorInitData(true);
    }
    // Lowered after the error flag is raised, so whoever reacts to the end of loading already sees
    // the failure.
    setLoadingInitData(false);
}

// The order matters: the settings and server lists read here are the input of initSelectedServer()
// at the end. A failed class load is reported through the error flag, while an exception passes to
// initDataMainFlow(), which raises the same flag.
QCoro::Task<> VpnService::loadInitData()
{
    const LivenessToken alive = m_liveness.token();
    co_await initialization();
    for (const SettingsPrefKey key : {SettingsPrefKey::isKillSwitch, SettingsPrefKey::isAutoConnect,
                                      SettingsPrefKey::isLastSelected, SettingsPrefKey::isRecommended}) {
        if (!alive) {
            co_return;
        }
        co_await fetchSettingsParameters(key);
    }
    if (!alive) {
        co_return;
    }
    co_await m_settings->normalizeServerSelectionStrategy();
    if (!alive) {
        co_return;
    }
    // Each class only after the previous one loaded.
    bool loaded = co_await fetchFreeServers();
    // A failure stops the chain: if the free class fails, the premium and private classes are not
    // requested and `loaded` stays false.
    if (alive && loaded) {
        loaded = co_await fetchPremiumServers();
    }
    if (alive && loaded) {
        loaded = co_await fetchPrivateServers();
    }
    // Tested before `loaded`, since raising the error flag touches this object.
    if (!alive) {
        co_return;
    }
    if (!loaded) {
        setErrorInitData(true);
        co_return;
    }
    co_await fetchSettingsParameters(SettingsPrefKey::lastConnectedServer);
    co_await fetchSettingsParameters(SettingsPrefKey::lastSelectedServer);
    // These filter the lists loaded above, so they must not run earlier.
    spawn(fetchFreeFavouritesServers(), logName);
    spawn(fetchPremiumFavouritesServers(), logName);
    spawn(fetchPrivateFavouritesServers(), logName);
    co_await initSelectedServer();
    // Cleared at the very end, so a flag from an earlier failed load stays up until a later one
    // has also chosen its server.
    if (alive) {
        setErrorInitData(false);
    }
}

// Picks the server shown as selected. With a running connection the choice describes that
// connection and no auto-connect follows; otherwise it comes from the user's settings and may lead
// to an auto-connect request.
QCoro::Task<> VpnService::initSelectedServer()
{
    const LivenessToken alive = m_liveness.token();
    const std::optional<ServerModel> firstFree =
        freeServers().isEmpty() ? std::nullopt : std::optional<ServerModel>(freeServers().first());
    // Read before the wait below; id 0 means that no last connected server is stored.
    const bool everConnected = lastConnectedServer().id != 0;

    if (status() == VPNStatus::connected) {
        const QString storedMode = co_await m_useCases.fetchSpParam->execute(vpnLastConnectionModeKey);
        if (!alive) {
            co_return;
        }
        // The running connection decides, unless it ended meanwhile.
        if (status() == VPNStatus::connected) {
            const std::optional<VpnConnectionMode> mode = vpnConnectionModeFromStorage(storedMode);
            // For a stored mode other than auto with last connected id 7, server 7 is chosen even
            // if the recommended setting is on. That setting counts only when the stored mode was
            // not recognised and there is no last connected server with a positive id.
            if (mode == VpnConnectionMode::auto_) {
                choose(autoServer());
            } else if (lastConnectedServer().id >= 1) {
                choose(lastConnectedServer());
            } else if (!mode && isRecommended()) {
                choose(autoServer());
            } else if (lastSelectedServer().id >= 1) {
                choose(lastSelectedServer());
            } else {
                // The last resort is an empty server, so the selection is set even when the free
                // list is empty.
                choose(firstFree.value_or(emptyServer()));
            }
            co_return;
        }
    }

    // Also reached when the connection ended while the stored mode was being read.
    std::optional<ServerModel> chosen;
    if (isRecommended()) {
        chosen = autoServer();
    } else if (lastSelectedServer().id != 0) {
        chosen = lastSelectedServer();
    } else {
        chosen = firstFree;
    }
    // With no recommendation, no last selection and an empty free list, the current selection
    // stays and no auto-connect is requested.
    if (!chosen) {
        co_return;
    }
    choose(*chosen);
    if (!isAutoconnect()) {
        co_return;
    }
    co_await requestAutoConnect(*chosen, everConnected);
}

// Raises a flag and does not connect by itself. A user who has connected before gets the request
// at once; the first time, a dialog asks for confirmation, and without a feedback object no
// request is made.
QCoro::Task<> VpnService::requestAutoConnect(ServerModel chosen, bool everConnected)
{
    if (everConnected) {
        setAutoConnectRequested(true);
        co_return;
    }
    if (m_feedback == nullptr) {
        co_return;
    }
    const LivenessToken alive = m_liveness.token();
    // A negative id stands for the automatic choice, which has no country to name, so a general
    // title is used.
    const QString serverTitle = chosen.id < 0 ? m_feedback->text(QStringLiteral("bestServerTitle")) : chosen.country.name;
    DialogRequest dialog;
    dialog.component = QStringLiteral("ConfirmationAlertDialog");
    dialog.properties.insert(QStringLiteral("title"), m_feedback->text(QStringLiteral("firstConnectDialogTitle")));
    dialog.properties.insert(QStringLiteral("message"),
                             m_feedback->text(QStringLiteral("firstConnectDialogMessage"), {serverTitle}));
    dialog.properties.insert(QStringLiteral("backdrop"), false);
    dialog.barrierDismissible = true;
    const bool confirmed = co_await m_feedback->confirm(std::move(dialog));
    if (alive && confirmed) {
        setAutoConnectRequested(true);
    }
}

void VpnService::choose(const ServerModel& server)
{
    runInAction([&] { m_settings->selectServer(server); });
}

// Waits for the initialization first, so the refresh does not overlap it. A failed initialization
// reaches the caller as an exception, and the refresh does not run.
QCoro::Task<> VpnService::refreshState()
{
    const LivenessToken alive = m_liveness.token();
    co_await initialization();
    if (alive) {
        co_await m_connection->refreshState();
    }
}

// This setter and the two below send their own signal before the general changed, with the new
// value already stored.
void VpnService::setLoadingInitData(bool value)
{
    runInAction([&] {
        setState(m_isLoadingInitData, value, [this] {
            emit isLoadingInitDataChanged();
            emit changed();
        });
    });
}

void VpnService::setErrorInitData(bool value)
{
    runInAction([&] {
        setState(m_isErrorInitData, value, [this] {
            emit isErrorInitDataChanged();
            emit changed();
        });
    });
}

void VpnService::setAutoConnectRequested(bool value)
{
    runInAction([&] {
        setState(m_isAutoConnectRequested, value, [this] {
            emit isAutoConnectRequestedChanged();
            emit changed();
        });
    });
}

// The read is synchronous and the task finishes without suspending; it is a task to match the
// interface.
QCoro::Task<> VpnService::fetchSettingsParameters(SettingsPrefKey key)
{
    m_settings->fetch(key);
    co_return;
}

// This and the forwarding methods below hand back the inner service's task without awaiting it, so
// they have no coroutine of their own that would need a liveness check.
QCoro::Task<> VpnService::setSettingsParameters(SettingsPrefKey key, std::optional<ServerModel> server)
{
    return m_settings->save(key, std::move(server));
}

QCoro::Task<> VpnService::setServerSelectionStrategy(bool recommended)
{
    return m_settings->setServerSelectionStrategy(recommended);
}

void VpnService::selectServer(ServerModel server)
{
    m_settings->selectServer(std::move(server));
}

QCoro::Task<bool> VpnService::fetchFreeServers()
{
    return m_servers->fetchFreeServers();
}

QCoro::Task<bool> VpnService::fetchPremiumServers()
{
    return m_servers->fetchPremiumServers();
}

QCoro::Task<bool> VpnService::fetchPrivateServers()
{
    return m_servers->fetchPrivateServers();
}

QCoro::Task<> VpnService::fetchFreeFavouritesServers()
{
    return m_servers->fetchFreeFavouritesServers();
}

QCoro::Task<> VpnService::fetchPremiumFavouritesServers()
{
    return m_servers->fetchPremiumFavouritesServers();
}

QCoro::Task<> VpnService::fetchPrivateFavouritesServers()
{
    return m_servers->fetchPrivateFavouritesServers();
}

// Sends the change to the backend without touching the lists; a caller that wants them to show it
// also calls updateFavourite().
QCoro::Task<bool> VpnService::setFavouriteServer(bool add, OnError onError, ServerModel server)
{
    return m_servers->setFavouriteServer(add, std::move(onError), std::move(server));
}

void VpnService::updateFavourite(qint64 serverId, bool isFavourite)
{
    m_servers->updateFavourite(serverId, isFavourite);
}

// The result goes to the caller alone; the loaded lists and the selection stay as they are.
QCoro::Task<std::optional<ServerLists>> VpnService::searchServersByIp(QString text)
{
    return m_servers->searchServersByIp(std::move(text));
}

QCoro::Task<> VpnService::actionConnectVpn(bool isAuto, qint64 countryId, OnError onError, qint64 vpnServerId)
{
    return m_connection->actionConnectVpn(isAuto, countryId, std::move(onError), vpnServerId);
}

// The form without an argument does not preserve the display info.
QCoro::Task<> VpnService::disconnectRequest()
{
    return m_connection->disconnectRequest(false);
}

QCoro::Task<> VpnService::disconnectRequest(bool preserveDisplayInfo)
{
    return m_connection->disconnectRequest(preserveDisplayInfo);
}

QCoro::Task<> VpnService::disconnectForReconnect()
{
    return m_connection->disconnectForReconnect();
}

QCoro::Task<> VpnService::clearDisconnectedSessionInfo()
{
    return m_connection->clearDisconnectedSessionInfo();
}

QCoro::Task<bool> VpnService::hasNetworkConnection()
{
    return m_connection->hasNetworkConnection();
}

QCoro::Task<> VpnService::selectOutboundOption(QString tag)
{
    return m_connection->selectOutboundOption(std::move(tag));
}

QCoro::Task<> VpnService::refreshOutboundPing()
{
    return m_connection->refreshOutboundPing();
}

}  // namespace tavix
