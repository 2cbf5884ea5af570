/*
 * Keeps the screens' copy of the VPN state and turns taps into connect, disconnect, switch, search
 * and favourite actions. State flows one way: a facade signal leads to recompute(), which copies
 * the values and filters the server lists for display. Actions run as coroutines on the facade,
 * and their effects come back along that same path. Flags such as m_isSwitchingServer and
 * m_isTogglingConnection turn away overlapping actions. After an await, the liveness token has to
 * be checked before a member is touched.
 */
#include "tavix_app/app/logic/vpn/vpn_store.h"

#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "shared/async/when_all.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "shared/log/stack_trace.h"
#include "shared/state/action_scope.h"
#include "shared/utils/formatters.h"
#include "tavix_app/app/logic/vpn/vpn_account.h"
#include "tavix_app/app/logic/vpn/vpn_service.h"
#include "tavix_app/app/logic/vpn/vpn_ui_feedback.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace tavix {

namespace {

// Runs `onExit` when the scope ends, on every path, unless the owner is gone by then.
class UnlessGone {
public:
    UnlessGone(LivenessToken alive, std::function<void()> onExit) : m_alive(std::move(alive)), m_onExit(std::move(onExit)) {}
    ~UnlessGone()
    {
        // The token is read at exit, not at construction, so a coroutine that outlives the store
        // does not call back into a destroyed `this`.
        if (m_alive) {
            m_onExit();
        }
    }
    // A copy would run the callback a second time.
    UnlessGone(const UnlessGone&) = delete;
    UnlessGone& operator=(const UnlessGone&) = delete;

private:
    LivenessToken m_alive;
    std::function<void()> m_onExit;
};

// _filterServers() lowers only the names it searches, so a query must pass through here first: "
// Germany " becomes "germany".
QString normalizedQuery(const QString& text)
{
    return text.trimmed().toLower();
}

// Drops the bool that fetchTrafficQuota() yields, so that the call fits into a list of tasks
// without a value for whenAll().
QCoro::Task<> quotaOnly(VpnAccount& account)
{
    co_await account.fetchTrafficQuota();
}

}  // namespace

// The service, account, feedback and timer objects are passed by reference and not owned, so they
// must outlive the store.
VpnStore::VpnStore(VpnService& vpnService, VpnAccount& account, std::function<void()> openServersSidebar,
                   VpnUiFeedback& ui, TimerService& timers, QObject* parent)
    : QObject(parent),
      m_vpn(vpnService),
      m_account(account),
      m_openServersSidebar(std::move(openServersSidebar)),
      m_ui(ui),
      m_timers(timers),
      m_outboundOptionsModel(new EntityListModel(std::type_identity<VpnOutboundOption>(), this))
{
    // Iterates by reference to the pointer, so the array's own slots are filled. The store is the
    // parent and deletes the models.
    for (EntityListModel*& model : m_shownModels) {
        model = new EntityListModel(std::type_identity<ServerModel>(), this);
    }
    // The autorun: every facade change, one run per loop turn.
    connect(&m_vpn, &VpnService::changed, this, &VpnStore::scheduleRecompute);
    // A session that now runs shows on the same pass, once the action that reported it is over,
    // not a loop turn later. Other states keep the turn: a second tap in the pass of the first
    // still finds the attempt not started and is ignored.
    connect(&m_vpn, &VpnService::statusChanged, this, [this] {
        if (m_vpn.vpnStatus() != VPNStatus::connected) {
            return;
        }
        ActionScope::once(this, [store = QPointer<VpnStore>(this)] {
            // The store may have been destroyed before the action ended.
            if (store) {
                store->recompute();
            }
        });
    });
    connect(&m_account, &VpnAccount::changed, this, &VpnStore::shouldShowTrafficQuotaChanged);
    // Runs directly, so the getters hold the facade's values as soon as the constructor returns.
    recompute();
    // The reaction, with its first run now.
    connect(&m_vpn, &VpnService::isAutoConnectRequestedChanged, this, &VpnStore::reactToAutoConnectRequest);
    // A request raised before this store existed has already sent its signal; this call picks it
    // up.
    reactToAutoConnectRequest();
}

// The connections above end with the store, so a shell built again never acts twice; work
// still running stops at its next await (liveness).
VpnStore::~VpnStore() = default;

// ---- autorun and reaction ------------------------------------------------------------------

void VpnStore::scheduleRecompute()
{
    // Ten changes in one loop turn queue a single run, because the flag stays set until
    // recompute() clears it.
    if (m_recomputeScheduled) {
        return;
    }
    m_recomputeScheduled = true;
    // Queued with `this` as context, so Qt drops the call if the store is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_recomputeScheduled) {
                recompute();
            }
        },
        Qt::QueuedConnection);
}

// The order inside matters: the loading flag is copied before the one-time automatic choice that
// tests it, the status and connection fields come before updateAutoConnectedCountry(), which reads
// them, and the lists are filtered at the end.
void VpnStore::recompute()
{
    m_recomputeScheduled = false;  // a run still queued finds this one has copied its changes
    runInAction([&] {
        setState(m_isLoadingInitVPN, m_vpn.isLoadingInitData(), [this] { emit isLoadingInitVPNChanged(); });
        setState(m_isErrorInitVPN, m_vpn.isErrorInitData(), [this] { emit isErrorInitVPNChanged(); });
        setState(m_isKillSwitch, m_vpn.isKillSwitch(), [this] { emit isKillSwitchChanged(); });
        setState(m_isAutoconnect, m_vpn.isAutoconnect(), [this] { emit isAutoconnectChanged(); });
        setState(m_isLastSelected, m_vpn.isLastSelected(), [this] { emit isLastSelectedChanged(); });
        setState(m_isRecommended, m_vpn.isRecommended(), [this] { emit isRecommendedChanged(); });
        // Taken from the facade once, on the first pass after loading ends. Later passes leave the
        // store's own choice between automatic and fixed server alone.
        if (!m_autoServerInitialized && !m_isLoadingInitVPN) {
            setIsAutoServer(m_vpn.isAutoServerSelected());
            m_autoServerInitialized = true;
        }
        setState(m_speedTests, m_vpn.speedTests(), [this] { emit speedTestsChanged(); });
        // Two derived properties depend on the selection, so their signals go out with it; a
        // private server, for example, hides the traffic quota.
        setState(m_selectedVPNServer, m_vpn.selectedServer(), [this] {
            emit selectedVPNServerChanged();
            emit isAutoServerSelectedChanged();
            emit shouldShowTrafficQuotaChanged();
        });
        const VPNStatus status = m_vpn.vpnStatus();
        // A server switch shows as one continuous connect.
        const bool switchGap = status == VPNStatus::disconnecting || status == VPNStatus::disconnected;
        // During a switch, disconnecting and disconnected both show as connecting, while
        // connected, connecting and error pass through unchanged.
        setStateVpn(m_isSwitchingServer && switchGap ? VPNStatus::connecting : status);
        setState(m_v2RayStatus, m_vpn.traffic(), [this] { emit v2RayStatusChanged(); });
        setState(m_currentConnectCountryCode, m_vpn.connectCountry(), [this] { emit currentConnectCountryCodeChanged(); });
        setState(m_currentConnectCountryIp, m_vpn.connectIpServer(), [this] { emit currentConnectCountryIpChanged(); });
        setState(m_connectCountryId, m_vpn.connectCountryId(), [this] { emit connectCountryIdChanged(); });
        setState(m_connectVpnServerId, m_vpn.connectVpnServerId(), [this] { emit connectVpnServerIdChanged(); });
        updateAutoConnectedCountry();
        if (m_outboundOptions != m_vpn.outboundOptions()) {
            m_outboundOptions = m_vpn.outboundOptions();
            m_outboundOptionsModel->setItems(m_outboundOptions);
        }
        // Applies the current query to the fresh lists. For an address query it returns at once
        // and leaves that search's answer on show.
        searchServers(m_searchQuery);
    });
}

// Works out the country to show for an automatic connection. Outside one, `country` keeps its
// default value and replaces whatever was shown before.
void VpnStore::updateAutoConnectedCountry()
{
    ServerCountryModel country;
    if (isAutoServerSelected() && m_stateVpn == VPNStatus::connected) {
        const QString code = m_currentConnectCountryCode.toUpper();
        const auto matches = [&](const ServerModel& s) {
            // Either test is enough, but the id counts only above 0 and the code only when not
            // empty, so blank fields never match each other. With id 0 and code "de", a server
            // whose isoName is "DE" still matches.
            return (m_connectCountryId > 0 && s.countryId == m_connectCountryId)
                || (!code.isEmpty() && s.country.isoName.toUpper() == code);
        };
        std::optional<ServerCountryModel> found;
        // Free servers are searched first, then premium, then private, and the first hit wins.
        for (const QList<ServerModel>* list : {&freeVPNServers(), &premiumVPNServers(), &privateVPNServers()}) {
            const auto at = std::find_if(list->begin(), list->end(), matches);
            if (at != list->end()) {
                found = at->country;
                break;
            }
        }
        if (found) {
            country = *found;
        } else {
            // No list knows the country, so the code stands in for the name and the flag: "DE"
            // goes into all three text fields.
            country.id = m_connectCountryId;
            country.name = m_currentConnectCountryCode;
            country.isoName = m_currentConnectCountryCode;
            country.flagPathIcon = m_currentConnectCountryCode;
        }
    }
    // Compared as a whole: a country built with id 0 must not outlive its connection either.
    setState(m_autoConnectedCountry, country, [this] { emit autoConnectedCountryChanged(); });
}

void VpnStore::reactToAutoConnectRequest()
{
    if (!m_vpn.isAutoConnectRequested()) {
        return;
    }
    const bool recommended = m_vpn.isRecommended();
    runInAction([&] {
        // Cleared before the connect starts, so a signal caused by this finds false and returns
        // above, and the next request counts as a new change.
        m_vpn.setAutoConnectRequested(false);
        setIsAutoServer(recommended);
    });
    scheduleRecompute();
    // The strategy is passed explicitly, so it decides here and not the default that
    // isAutoServerSelected() would give.
    spawn(actionConnectVpn(recommended), logName);
}

// ---- connect, disconnect, switch -----------------------------------------------------------

bool VpnStore::isAutoServerSelected() const
{
    // Either side is enough: the store's flag or a facade selection with id -1. Clearing
    // m_isAutoServer alone does not end automatic mode while that selection stands.
    return m_isAutoServer || m_vpn.isAutoServerSelected();
}

bool VpnStore::shouldShowTrafficQuota() const
{
    // Depends on the account and on the copied selection, which is why both the account's
    // changed() and a new selection emit shouldShowTrafficQuotaChanged.
    return m_account.isAuth() && m_account.trafficQuota().isLimited && !m_selectedVPNServer.isPrivate;
}

bool VpnStore::_isDailyTrafficLimitExceeded() const
{
    const TrafficQuotaModel quota = m_account.trafficQuota();
    // A limited quota with a total of 0 counts as not exceeded. With a total of 500 bytes, 499
    // used still passes and 500 does not.
    return m_account.isAuth() && quota.isLimited && quota.totalBytes > 0 && quota.usedBytes >= quota.totalBytes;
}

// One entry for both directions: the shown status decides whether a call connects, cancels,
// disconnects or does nothing. `isAuto` matters for connecting only; without it the current choice
// applies.
QCoro::Task<> VpnStore::actionConnectVpn(std::optional<bool> isAuto)
{
    // A switch runs its own disconnect and connect, and a tap in between would break into that
    // sequence.
    if (m_isSwitchingServer) {
        co_return;
    }
    // Settled before the first await, so a selection changed during the quota request does not
    // alter the mode.
    const bool useAuto = isAuto.value_or(isAutoServerSelected());
    const LivenessToken alive = m_liveness.token();
    switch (m_stateVpn) {
    case VPNStatus::disconnected:
    case VPNStatus::error: {
        if (m_isTogglingConnection) {
            co_return;
        }
        // The status still reads disconnected while the quota loads, so this flag is what stops a
        // second attempt. The guard below clears it on each way out, exceptions included.
        m_isTogglingConnection = true;
        const UnlessGone clear(alive, [this] { m_isTogglingConnection = false; });
        if (m_account.isAuth()) {
            const bool loaded = co_await m_account.fetchTrafficQuota();
            if (!alive) {
                co_return;
            }
            // Only a quota loaded just now can block the connect. When the request yields false,
            // the connect goes ahead.
            if (loaded && _isDailyTrafficLimitExceeded()) {
                m_ui.showSnackBar(QStringLiteral("dailyTrafficLimitExceeded"),
                                  {formatTrafficMegabytes(m_account.trafficQuota().totalBytes)});
                co_return;
            }
        }
        co_await _connectVpn(useAuto);
        co_return;
    }
    case VPNStatus::connecting:
        // A tap while connecting always cancels the attempt.
        co_await _disconnectVpn();
        co_return;
    case VPNStatus::connected: {
        if (m_isTogglingDisconnect) {
            co_return;
        }
        // Stays set through the account refresh that _disconnectVpn() does after the disconnect
        // itself.
        m_isTogglingDisconnect = true;
        const UnlessGone clear(alive, [this] { m_isTogglingDisconnect = false; });
        co_await _disconnectVpn();
        co_return;
    }
    case VPNStatus::disconnecting:
        co_return;
    }
}

QCoro::Task<> VpnStore::_connectVpn(bool isAuto)
{
    // The facade's selection itself: the copy may wait for the autorun's next run.
    const ServerModel& selected = m_vpn.selectedServer();
    // Both ids are copied out as numbers before the await, because `selected` refers to the
    // facade's live value. 0 stands for the automatic server.
    const qint64 countryId = isAuto ? 0 : selected.countryId;
    const qint64 serverId = isAuto ? 0 : selected.id;
    const LivenessToken alive = m_liveness.token();
    // The callback may arrive after the store is gone, so it carries a token beside `this`.
    auto onError = [this, alive, isAuto](const RemoteException& error) {
        if (alive) {
            _handleVpnConnectError(error, isAuto);
        }
    };
    co_await m_vpn.actionConnectVpn(isAuto, countryId, std::move(onError), serverId);
}

void VpnStore::_handleVpnConnectError(const RemoteException& error, bool isAuto)
{
    // The messages become one JSON text, so a single contains() finds the error code wherever it
    // sits in the structure. In automatic mode that code opens the server list, so the user can
    // pick a server by hand; with a fixed server it is reported like other errors.
    const QByteArray messages = QJsonDocument(error.generalMessages()).toJson(QJsonDocument::Compact);
    if (isAuto && error.kind() == RemoteExceptionKind::serverDefined
        && messages.contains("error.vpn.invalid_vpn_server")) {
        m_ui.showSnackBar(QStringLiteral("autoServerUnavailable"));
        if (m_openServersSidebar) {
            m_openServersSidebar();
        }
        return;
    }
    // No text means there is nothing to show, and the error ends here.
    if (const std::optional<QString> text = m_ui.parseRemoteError(error, QStringLiteral("vpnConfigLoadFailed"))) {
        m_ui.showMessage(*text);
    }
}

// Works in a fixed order: disconnect, refresh the account, clear the session info that was kept,
// and only then pass on a failure.
QCoro::Task<> VpnStore::_disconnectVpn()
{
    const LivenessToken alive = m_liveness.token();
    runInAction([&] { setIsDisconnecting(true); });
    const UnlessGone clear(alive, [this] { runInAction([&] { setIsDisconnecting(false); }); });
    std::exception_ptr failure;
    try {
        co_await m_vpn.disconnectRequest(true);
    } catch (...) {
        // Held until later because co_await is not allowed inside a catch block, and the session
        // info has to be cleared first.
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    // The account is refreshed only after a disconnect that succeeded.
    if (!failure) {
        co_await refreshAccountAfterDisconnect();
        if (!alive) {
            co_return;
        }
    }
    co_await m_vpn.clearDisconnectedSessionInfo();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> VpnStore::refreshAccountAfterDisconnect()
{
    const LivenessToken alive = m_liveness.token();
    try {
        const bool online = co_await m_vpn.hasNetworkConnection();
        if (!online || !alive) {
            co_return;
        }
        std::vector<QCoro::Task<>> loads;
        // Both loads start as their tasks are created and run side by side.
        loads.push_back(m_account.fetchPersonalInfo());
        loads.push_back(quotaOnly(m_account));
        co_await whenAll(std::move(loads));
    } catch (...) {
        // Logged and not passed on: the disconnect has already succeeded, and an exception here
        // would keep _disconnectVpn() from clearing the session info.
        Log::e(QStringLiteral("User data refresh failed after VPN disconnect"), logName,
               describeError(std::current_exception()), StackTrace::current());
    }
}

// With a session running, asks first, then disconnects, saves the choice and connects again.
// Without one it only saves the choice.
QCoro::Task<> VpnStore::selectVpnServer(ServerModel server)
{
    if (m_isSwitchingServer || m_isAutoConnecting) {
        co_return;
    }
    // Set before the dialog opens, so taps on the connect button or on another server are ignored
    // while the user decides.
    m_isSwitchingServer = true;
    scheduleRecompute();
    const LivenessToken alive = m_liveness.token();
    const UnlessGone clear(alive, [this] {
        // The flag goes first, and then the real status replaces the masked one at once, without
        // waiting for the queued recompute().
        m_isSwitchingServer = false;
        runInAction([&] { setStateVpn(m_vpn.vpnStatus()); });
        scheduleRecompute();
    });
    // Read from the facade, because m_stateVpn may be a loop turn behind.
    const bool wasConnected = m_vpn.vpnStatus() == VPNStatus::connected;
    if (wasConnected) {
        const bool confirmed = co_await _confirmServerSwitch(server);
        if (!alive || !confirmed) {
            co_return;
        }
    }
    // Started before the server is saved; awaited after.
    std::optional<QCoro::Task<>> disconnect;
    if (wasConnected) {
        disconnect.emplace(m_vpn.disconnectForReconnect());
    }
    // Picking a server by hand ends automatic mode. The facade's half of that state goes when the
    // save below replaces the selection.
    runInAction([&] { setIsAutoServer(false); });
    scheduleRecompute();
    co_await m_vpn.setSettingsParameters(SettingsPrefKey::lastSelectedServer, server);
    // With no session to replace, the work ends once the choice is saved; connecting is left to a
    // later tap.
    if (!alive || !disconnect) {
        co_return;
    }
    co_await std::move(*disconnect);
    if (alive) {
        // Calls _connectVpn() directly, because actionConnectVpn() returns at once while
        // m_isSwitchingServer is set.
        co_await _connectVpn(false);
    }
}

QCoro::Task<bool> VpnStore::_confirmServerSwitch(ServerModel server)
{
    const QString language = m_ui.languageCode().toUpper();
    // Uses the name in the interface language if the map holds it under the upper-case code, such
    // as "DE", and the plain country name otherwise.
    const QString country = server.country.names.contains(language) ? server.country.names.value(language)
                                                                      : server.country.name;
    DialogRequest dialog;
    dialog.component = QStringLiteral("ConfirmationAlertDialog");
    dialog.properties.insert(QStringLiteral("title"), m_ui.text(QStringLiteral("switchCountryDialogTitle")));
    dialog.properties.insert(QStringLiteral("message"), m_ui.text(QStringLiteral("switchCountryDialogMessage"), {country}));
    dialog.properties.insert(QStringLiteral("confirmLabel"), m_ui.text(QStringLiteral("yesButton")));
    dialog.properties.insert(QStringLiteral("cancelLabel"), m_ui.text(QStringLiteral("noButton")));
    dialog.properties.insert(QStringLiteral("backdrop"), false);
    dialog.barrierDismissible = false;
    co_return co_await m_ui.confirm(std::move(dialog));
}

// Handles a tap on the automatic entry. Under the recommended strategy the service chooses the
// server; otherwise a concrete one is picked here. Either way it ends in a connect, or in a
// reconnect when a session is running.
QCoro::Task<> VpnStore::autoConnected()
{
    if (m_isAutoConnecting) {
        co_return;
    }
    const LivenessToken alive = m_liveness.token();
    // Held through the delay and the whole connect. Until it clears, selectVpnServer() refuses to
    // start as well.
    runInAction([&] { setIsAutoConnecting(true); });
    const UnlessGone clear(alive, [this] { runInAction([&] { setIsAutoConnecting(false); }); });
    co_await m_timers.sleep(autoConnectDelay);
    if (!alive) {
        co_return;
    }
    const bool recommended = m_vpn.isRecommended();
    if (!recommended) {
        std::optional<ServerModel> chosen;
        // Tries the last selected server, then the selection on show, then the first free server.
        // An id below 1, such as -1 for the automatic server, is passed over.
        if (m_vpn.lastSelectedServer().id >= 1) {
            chosen = m_vpn.lastSelectedServer();
        } else if (m_selectedVPNServer.id >= 1) {
            chosen = m_selectedVPNServer;
        } else if (!freeVPNServers().isEmpty()) {
            chosen = freeVPNServers().first();
        }
        // Nothing to connect to, so the mode and any running session are left alone.
        if (!chosen) {
            co_return;
        }
        m_vpn.selectServer(*chosen);
    }
    runInAction([&] { setIsAutoServer(recommended); });
    scheduleRecompute();
    // Without a session the usual path applies, with its quota check. With one, actionConnectVpn()
    // would only disconnect, so the reconnect below is done step by step.
    if (m_vpn.vpnStatus() != VPNStatus::connected) {
        co_await actionConnectVpn(recommended);
        co_return;
    }
    co_await m_vpn.disconnectForReconnect();
    if (alive) {
        co_await _connectVpn(recommended);
    }
}

QCoro::Task<> VpnStore::setServerSelectionStrategy(bool recommended)
{
    co_await m_vpn.setServerSelectionStrategy(recommended);
}

// Passes no server, so the key should name a flag: for a server key the facade would store an
// empty server.
QCoro::Task<> VpnStore::setSettingsParameters(SettingsPrefKey key)
{
    co_await m_vpn.setSettingsParameters(key);
}

QCoro::Task<> VpnStore::selectOutboundOption(QString tag)
{
    co_await m_vpn.selectOutboundOption(std::move(tag));
}

QCoro::Task<> VpnStore::refreshOutboundPing()
{
    co_await m_vpn.refreshOutboundPing();
}

// ---- search and favourites -----------------------------------------------------------------

bool VpnStore::_isIpSearch(const QString& text)
{
    // Partial addresses count: "10.0" and "7" pass, "..." fails for lack of a digit, and "de1"
    // fails because of its letters. Empty text fails too.
    static const QRegularExpression onlyDigitsAndDots(QStringLiteral("^[0-9.]+$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return onlyDigitsAndDots.match(text).hasMatch() && digit.match(text).hasMatch();
}

QList<ServerModel> VpnStore::_filterServers(const QList<ServerModel>& servers, const QString& query)
{
    if (query.isEmpty()) {
        return servers;
    }
    QList<ServerModel> found;
    std::copy_if(servers.begin(), servers.end(), std::back_inserter(found), [&](const ServerModel& s) {
        if (s.country.name.toLower().contains(query)) {
            return true;
        }
        // Every translation is searched, so "deu" finds a server called Germany if one of its
        // names is "Deutschland".
        const QList<QString> names = s.country.names.values();
        return std::any_of(names.begin(), names.end(), [&](const QString& name) { return name.toLower().contains(query); });
    });
    return found;
}

// The immediate half of the search, over lists already in memory. recompute() and the favourite
// actions call it too, to rebuild the shown lists after a change.
void VpnStore::searchServers(const QString& text)
{
    const QString query = normalizedQuery(text);
    // The address search's answer stays until the next one.
    if (_isIpSearch(query)) {
        return;
    }
    runInAction([&] {
        setShown(shownFree, _filterServers(freeVPNServers(), query));
        setShown(shownPremium, _filterServers(premiumVPNServers(), query));
        setShown(shownPrivate, _filterServers(privateVPNServers(), query));
        setShown(shownFavouriteFree, _filterServers(favouritesFreeVPNServers(), query));
        setShown(shownFavouritePremium, _filterServers(favouritesPremiumVPNServers(), query));
        setShown(shownFavouritePrivate, _filterServers(favouritesPrivateVPNServers(), query));
    });
}

void VpnStore::setSearchText(const QString& text)
{
    // Must be set before the search below is spawned, because handleServersSearch() compares its
    // query with this value after the delay.
    runInAction([&] { setState(m_searchQuery, text, [this] { emit searchQueryChanged(); }); });
    searchServers(text);
    spawn(handleServersSearch(text), logName);
}

QCoro::Task<> VpnStore::handleServersSearch(QString text)
{
    // Every call takes a new number, text searches included, so an older address search finds a
    // mismatch after its await and gives up. If "1.1" is followed by "1.1.1", only the second may
    // fill the lists.
    const quint64 generation = ++m_searchGeneration;
    const QString query = normalizedQuery(text);
    const bool isIp = _isIpSearch(query);
    // Also turns the indicator off when the text is no longer an address.
    runInAction([&] { setIsSearchingByIp(isIp); });
    if (!isIp) {
        co_return;
    }
    const LivenessToken alive = m_liveness.token();
    // Waits for a pause in typing, so that not every digit sends a request.
    co_await m_timers.sleep(ipSearchDelay);
    // The indicator is not cleared here: a newer search has set it for itself.
    if (!alive || generation != m_searchGeneration || query != normalizedQuery(m_searchQuery)) {
        co_return;
    }
    std::optional<ServerLists> found;
    try {
        found = co_await m_vpn.searchServersByIp(query);
    } catch (...) {
        // Only the newest search may clear the indicator, or the failure of an old one would hide
        // the progress of the next.
        if (alive && generation == m_searchGeneration) {
            runInAction([&] { setIsSearchingByIp(false); });
        }
        throw;
    }
    if (!alive) {
        co_return;
    }
    // No answer keeps the lists and ends the indicator. An outdated search touches neither and
    // leaves both to its successor.
    if (!found || generation != m_searchGeneration) {
        if (generation == m_searchGeneration) {
            runInAction([&] { setIsSearchingByIp(false); });
        }
        co_return;
    }
    runInAction([&] {
        setShown(shownFree, found->freeServers);
        setShown(shownPremium, found->premiumServers);
        setShown(shownPrivate, found->privateServers);
        // Favourites are derived from the answer, not taken from the facade, so they hold only
        // servers the address search returned.
        setShown(shownFavouriteFree, VpnServerService::favouritesOf(found->freeServers));
        setShown(shownFavouritePremium, VpnServerService::favouritesOf(found->premiumServers));
        setShown(shownFavouritePrivate, VpnServerService::favouritesOf(found->privateServers));
    });
    runInAction([&] { setIsSearchingByIp(false); });
}

QCoro::Task<> VpnStore::toggleFavourite(ServerModel server)
{
    // One request at a time per server: a second tap would start from the value just shown and
    // race the first request.
    if (m_pendingFavouriteIds.contains(server.id)) {
        co_return;
    }
    // `server` is a copy from before the tap, so its isFavourite is also the value to restore on
    // failure.
    const bool newValue = !server.isFavourite;
    const LivenessToken alive = m_liveness.token();
    runInAction([&] {
        setPending(server.id, true);
        // The mark changes before the request is sent, so the screen answers the tap at once.
        _setFavouriteInLists(server.id, newValue);
    });
    const UnlessGone clear(alive, [this, id = server.id] { runInAction([&] { setPending(id, false); }); });
    try {
        co_await setFavourites(newValue, server);
    } catch (...) {
        if (alive) {
            // Undoes the mark after an exception; a plain refusal is undone in setFavourites().
            runInAction([&] { _setFavouriteInLists(server.id, server.isFavourite); });
        }
        throw;
    }
}

QCoro::Task<> VpnStore::setFavourites(bool add, ServerModel server)
{
    const LivenessToken alive = m_liveness.token();
    // The callback captures the feedback object and not the store, so it needs no liveness token
    // and can report an error after the store has gone.
    VpnUiFeedback* ui = &m_ui;
    auto onError = [ui](const RemoteException& error) {
        if (const std::optional<QString> text = ui->parseRemoteError(error, QStringLiteral("unableToUpdateFavourites"))) {
            ui->showMessage(*text);
        }
    };
    const bool done = co_await m_vpn.setFavouriteServer(add, std::move(onError), server);
    if (!alive) {
        co_return;
    }
    if (done) {
        searchServers(m_searchQuery);
    } else {
        runInAction([&] { _setFavouriteInLists(server.id, server.isFavourite); });
    }
}

void VpnStore::_setFavouriteInLists(qint64 serverId, bool isFavourite)
{
    // The facade is updated first, because searchServers() below rebuilds the shown lists from it.
    m_vpn.updateFavourite(serverId, isFavourite);
    for (const Shown which : {shownFree, shownPremium, shownPrivate}) {
        // A copy is edited, because setShown() compares with m_shown: after an edit in place it
        // would see no difference and leave the model stale.
        QList<ServerModel> list = m_shown[which];
        for (ServerModel& s : list) {
            if (s.id == serverId) {
                s.isFavourite = isFavourite;
            }
        }
        setShown(which, std::move(list));
    }
    if (!_isIpSearch(normalizedQuery(m_searchQuery))) {
        searchServers(m_searchQuery);
    } else {
        // The shown lists are an address search's answer: its favourites follow it.
        setShown(shownFavouriteFree, VpnServerService::favouritesOf(m_shown[shownFree]));
        setShown(shownFavouritePremium, VpnServerService::favouritesOf(m_shown[shownPremium]));
        setShown(shownFavouritePrivate, VpnServerService::favouritesOf(m_shown[shownPrivate]));
    }
}

// ---- entry points for the screens ----------------------------------------------------------

std::optional<ServerModel> VpnStore::findServer(qint64 serverId) const
{
    // The shown lists come first, since an address search's answer may hold servers that the
    // facade's lists lack.
    for (const QList<ServerModel>* list : {&m_shown[shownFree], &m_shown[shownPremium], &m_shown[shownPrivate],
                                           &freeVPNServers(), &premiumVPNServers(), &privateVPNServers()}) {
        const auto at = std::find_if(list->begin(), list->end(), [&](const ServerModel& s) { return s.id == serverId; });
        if (at != list->end()) {
            // Returned as a copy, so the lists may change while the action that uses it is still
            // running.
            return *at;
        }
    }
    return std::nullopt;
}

void VpnStore::setCurrentTabVariant(TabVariantServers::Value tab)
{
    runInAction([&] { setState(m_currentTabVariant, tab, [this] { emit currentTabVariantChanged(); }); });
}

void VpnStore::toggleConnection()
{
    // Without an argument, the current choice of automatic or fixed server applies.
    spawn(actionConnectVpn(), logName);
}

void VpnStore::chooseServer(qint64 serverId)
{
    // An id that none of the lists holds is ignored.
    if (const std::optional<ServerModel> server = findServer(serverId)) {
        spawn(selectVpnServer(*server), logName);
    }
}

void VpnStore::chooseAutoServer()
{
    spawn(autoConnected(), logName);
}

void VpnStore::tapFavourite(qint64 serverId)
{
    if (const std::optional<ServerModel> server = findServer(serverId)) {
        spawn(toggleFavourite(*server), logName);
    }
}

void VpnStore::toggleKillSwitch()
{
    // No value is passed because the settings service flips the current one; the result reaches
    // the screen through recompute().
    spawn(setSettingsParameters(SettingsPrefKey::isKillSwitch), logName);
}

void VpnStore::toggleAutoConnect()
{
    spawn(setSettingsParameters(SettingsPrefKey::isAutoConnect), logName);
}

void VpnStore::chooseServerSelectionStrategy(bool recommended)
{
    spawn(setServerSelectionStrategy(recommended), logName);
}

void VpnStore::chooseOutboundOption(const QString& tag)
{
    spawn(selectOutboundOption(tag), logName);
}

void VpnStore::pingOutboundOptions()
{
    spawn(refreshOutboundPing(), logName);
}

QVariantMap VpnStore::speedTest(qint64 serverId) const
{
    const auto at = m_speedTests.constFind(QString::number(serverId));
    // A server without a result gives an empty map.
    return at == m_speedTests.cend() ? QVariantMap() : detail::entityMap(*at);
}

// ---- state ---------------------------------------------------------------------------------

QVariantMap VpnStore::selectedVPNServerMap() const
{
    return detail::entityMap(m_selectedVPNServer);
}

QVariantList VpnStore::pendingFavouriteIdsList() const
{
    QVariantList ids;
    for (const qint64 id : m_pendingFavouriteIds) {
        ids << id;
    }
    return ids;
}

QVariantMap VpnStore::autoConnectedCountryMap() const
{
    return detail::entityMap(m_autoConnectedCountry);
}

// This getter and the five after it return the facade's full lists, not the filtered ones on show,
// so they can be ahead of the last recompute().
const QList<ServerModel>& VpnStore::freeVPNServers() const
{
    return m_vpn.freeServers();
}

const QList<ServerModel>& VpnStore::premiumVPNServers() const
{
    return m_vpn.premiumServers();
}

const QList<ServerModel>& VpnStore::privateVPNServers() const
{
    return m_vpn.privateServers();
}

const QList<ServerModel>& VpnStore::favouritesFreeVPNServers() const
{
    return m_vpn.favouriteFreeServers();
}

const QList<ServerModel>& VpnStore::favouritesPremiumVPNServers() const
{
    return m_vpn.favouritePremiumServers();
}

const QList<ServerModel>& VpnStore::favouritesPrivateVPNServers() const
{
    return m_vpn.favouritePrivateServers();
}

const QMap<QString, SpeedtestModel>& VpnStore::speedTests() const
{
    // The facade's live map, while speedTest() looks in the copy made by recompute().
    return m_vpn.speedTests();
}

void VpnStore::setShown(Shown which, QList<ServerModel> servers)
{
    // recompute() comes through here on every facade change, new traffic figures included, so an
    // equal list must not fill the model again.
    if (m_shown[which] == servers) {
        return;
    }
    m_shown[which] = std::move(servers);
    // Filled from the member, since `servers` has been moved from.
    m_shownModels[which]->setItems(m_shown[which]);
}

void VpnStore::setIsAutoServer(bool value)
{
    setState(m_isAutoServer, value, [this] {
        emit isAutoServerChanged();
        // isAutoServerSelected() depends on this flag, so its signal goes out as well.
        emit isAutoServerSelectedChanged();
    });
}

void VpnStore::setIsAutoConnecting(bool value)
{
    setState(m_isAutoConnecting, value, [this] { emit isAutoConnectingChanged(); });
}

void VpnStore::setIsDisconnecting(bool value)
{
    setState(m_isDisconnecting, value, [this] { emit isDisconnectingChanged(); });
}

// Takes the status to show, which during a server switch can differ from the facade's.
void VpnStore::setStateVpn(VPNStatus value)
{
    setState(m_stateVpn, value, [this] { emit stateVpnChanged(); });
}

void VpnStore::setIsSearchingByIp(bool value)
{
    setState(m_isSearchingByIp, value, [this] { emit isSearchingByIpChanged(); });
}

void VpnStore::setPending(qint64 serverId, bool pending)
{
    // For a removal, the work is done in this expression, and remove() tells whether the id was
    // there. Adding 7 twice emits one signal, and removing a 7 that is not there emits none.
    const bool changed = pending ? !m_pendingFavouriteIds.contains(serverId) : m_pendingFavouriteIds.remove(serverId);
    if (pending) {
        m_pendingFavouriteIds.insert(serverId);
    }
    if (changed) {
        emit pendingFavouriteIdsChanged();
    }
}

}  // namespace tavix
