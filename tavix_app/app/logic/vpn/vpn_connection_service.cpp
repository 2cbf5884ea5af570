/*
 * Runs VPN connections from request to teardown and publishes the outcome as observable state. A
 * connect attempt goes through network check, health check, server order, permission and engine
 * start in turn, while the engine's callbacks feed status, options, log lines and faults into the
 * same object. A disconnect cancels a running attempt by raising a generation counter that the
 * attempt compares with its own copy, then stops the engine and tells the backend. The service can
 * be destroyed while a coroutine is suspended, so coroutines keep a copy of the shared alive flag
 * and check it after a wait before touching members again.
 */
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"

#include "shared/async/spawn.h"
#include "shared/errors/describe_error.h"
#include "shared/errors/format_error.h"
#include "shared/errors/timeout_error.h"
#include "shared/json/json_format_error.h"
#include "shared/log/log.h"
#include "shared/log/log_buffer.h"
#include "shared/state/action_scope.h"
#include "tavix_app/app/logic/vpn/vpn_connection_mode.h"
#include "tavix_app/app/logic/vpn/vpn_connection_trace.h"
#include "tavix_app/app/logic/vpn/vpn_permission_error_classifier.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QVariantMap>

namespace tavix {

namespace {

// Written by _persistSessionInfo and read back by _restoreSessionInfo; a changed key would lose
// the session details already stored.
const QString lastConnectIpKey = QStringLiteral("vpn_last_connect_ip");
const QString lastConnectCountryKey = QStringLiteral("vpn_last_connect_country");
const QString& lastConnectionModeKey = vpnLastConnectionModeKey;

// Compared exactly with the engine's status text in _handleStatusChanged; a text that equals none
// of them leaves the connection status as it is.
const QString engineConnected = QStringLiteral("CONNECTED");
const QString engineConnecting = QStringLiteral("CONNECTING");
const QString engineDisconnected = QStringLiteral("DISCONNECTED");

// A case-sensitive substring search, so callers lower the text first and pass lower-case words.
bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

// The text an error is classified by. A process error gives only its message: its command
// line holds a path that may contain any word.
QString classificationText(std::exception_ptr error)
{
    // Rethrowing is how the type behind an exception_ptr is found. Handlers are tried in source
    // order, so the specific types stand before std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const PlatformError& e) {
        return e.toString();
    } catch (const ProcessError& e) {
        return e.message();
    } catch (const VpnError& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return describeError(error);
}

}  // namespace

// One running attempt, as a disconnect sees it.
struct VpnConnectionService::Attempt {
    Attempt(qint64 id, AppEventSink& bus, const Clock& clock, VpnConnectionTrace::IsCancelled isCancelled)
        : trace(id, bus, clock, std::move(isCancelled))
    {
    }
    VpnConnectionTrace trace;
    // Completed once the attempt's steps and its own engine stop, if one was needed, are over;
    // _performDisconnect waits for it.
    Completion<> ended;
};

VpnConnectionService::VpnConnectionService(AppEventSink& eventBus, SaveLastConnected saveLastConnected,
                                           std::function<void(bool)> onVpnActiveChanged, SelectedServer selectedServer,
                                           VpnUseCases useCases, Environment environment, QObject* parent)
    : QObject(parent), m_bus(&eventBus), m_saveLastConnected(std::move(saveLastConnected)),
      m_onVpnActiveChanged(std::move(onVpnActiveChanged)), m_selectedServer(std::move(selectedServer)),
      m_useCases(std::move(useCases)), m_env(std::move(environment))
{
    // The callbacks go in as fault, log line, options, status. The first two both take a single
    // text, so swapping them would still compile and turn log lines into faults.
    m_engine = m_env.engineFactory(
        *m_bus, [this](const QString& text) { _handleFault(text); }, [this](const QString& line) { _handleLogChanged(line); },
        [this](const QList<VpnOutboundOption>& options) { _handleOutboundOptionsChanged(options); },
        [this](const VpnTraffic& traffic) { _handleStatusChanged(traffic); });
}

// Suspended coroutines share this flag, so they still read false from it after the members are
// gone and return without using them.
VpnConnectionService::~VpnConnectionService()
{
    *m_alive = false;
}

// ---- observables

QVariantList VpnConnectionService::outboundOptionsList() const
{
    QVariantList list;
    for (const VpnOutboundOption& option : m_outboundOptions) {
        list.append(QVariantMap{{QStringLiteral("tag"), option.tag},
                                {QStringLiteral("protocol"), option.protocol},
                                {QStringLiteral("delay"), option.delay},
                                {QStringLiteral("selected"), option.selected},
                                {QStringLiteral("auto"), option.auto_}});
    }
    return list;
}

// Changes the observable only. Telling m_onVpnActiveChanged is left to the callers, which compare
// with the earlier status first.
void VpnConnectionService::setStatusValue(VPNStatus status)
{
    setState(m_status, status, [this] { emit statusChanged(); });
}

void VpnConnectionService::setTraffic(QString traffic)
{
    setState(m_traffic, std::move(traffic), [this] { emit trafficChanged(); });
}

void VpnConnectionService::setConnectCountry(QString country)
{
    setState(m_connectCountry, std::move(country), [this] { emit connectCountryChanged(); });
}

void VpnConnectionService::setConnectIpServer(QString ip)
{
    setState(m_connectIpServer, std::move(ip), [this] { emit connectIpServerChanged(); });
}

void VpnConnectionService::setConnectCountryId(qint64 id)
{
    setState(m_connectCountryId, id, [this] { emit connectCountryIdChanged(); });
}

void VpnConnectionService::setConnectVpnServerId(qint64 id)
{
    setState(m_connectVpnServerId, id, [this] { emit connectVpnServerIdChanged(); });
}

void VpnConnectionService::setOutboundOptions(QList<VpnOutboundOption> options)
{
    setState(m_outboundOptions, std::move(options), [this] { emit outboundOptionsChanged(); });
}

// Everything but disconnected counts as active, so connecting, disconnecting and error are
// reported as true as well.
void VpnConnectionService::_reportVpnActive()
{
    if (m_onVpnActiveChanged) {
        m_onVpnActiveChanged(m_status != VPNStatus::disconnected);
    }
}

void VpnConnectionService::_setStatus(VPNStatus status)
{
    const VPNStatus previous = m_status;
    runInAction([&] { setStatusValue(status); });
    // Nothing is reported before initialize has finished, because it sends the first report
    // itself. Setting the same status twice, as when the engine has already reported connected,
    // gives one report.
    if (m_initialized && !m_initializing && previous != status) {
        _reportVpnActive();
    }
}

// ---- initialisation and engine reports

QCoro::Task<> VpnConnectionService::initialize()
{
    // While this is set, engine reports still change the status, but they send no activity report,
    // emit no disconnect event and leave the stored session alone.
    m_initializing = true;
    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        co_await m_engine->initialize();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    m_initializing = false;
    // A failed first initialisation leaves m_initialized false, so later status changes are not
    // passed on to m_onVpnActiveChanged.
    if (failure) {
        std::rethrow_exception(failure);
    }
    m_initialized = true;
    // Sent even when the status did not change, which gives the listener its starting value.
    _reportVpnActive();
    // A session that was already running has no order in this process, so its country and IP come
    // from storage.
    if (m_status == VPNStatus::connected) {
        co_await _restoreSessionInfo();
    }
}

QCoro::Task<> VpnConnectionService::refreshState()
{
    co_await m_engine->refreshState();
}

QCoro::Task<> VpnConnectionService::selectOutboundOption(QString tag)
{
    co_await m_engine->selectOutboundOption(std::move(tag));
}

QCoro::Task<> VpnConnectionService::refreshOutboundPing()
{
    co_await m_engine->refreshOutboundPing();
}

// Fills blanks only: with a country already shown and no IP, a call with both sets just the IP.
void VpnConnectionService::fillMissingDisplayInfo(const QString& countryCode, const QString& ip)
{
    runInAction([&] {
        if (m_connectCountry.isEmpty() && !countryCode.isEmpty()) {
            setConnectCountry(countryCode);
        }
        if (m_connectIpServer.isEmpty() && !ip.isEmpty()) {
            setConnectIpServer(ip);
        }
    });
}

void VpnConnectionService::_saveLastConnectedIfChanged(const ServerModel& server)
{
    // The engine repeats its status on every traffic report: only a new server is written.
    if (server.id <= 0 || m_lastSavedConnectedServerId == server.id || !m_saveLastConnected) {
        return;
    }
    // Remembered before the save starts, so a status report arriving during the save does not
    // begin a second one.
    m_lastSavedConnectedServerId = server.id;
    // Spawned because the engine's status callback is a plain function and cannot wait for the
    // save.
    spawn(m_saveLastConnected(server), logName + QStringLiteral(".saveLastConnected"));
}

void VpnConnectionService::_handleStatusChanged(const VpnTraffic& traffic)
{
    const VPNStatus previous = m_status;
    runInAction([&] {
        setTraffic(traffic.status);
        if (traffic.status == engineConnecting) {
            // A failed start's teardown still sees the daemon starting; reviving the attempt would
            // leave it at connecting for good, since "DISCONNECTED" never overrides connecting.
            if (m_status != VPNStatus::disconnecting && m_status != VPNStatus::error) {
                setStatusValue(VPNStatus::connecting);
            }
        } else if (traffic.status == engineConnected) {
            // The order names the server of this attempt. Without one the session was not ordered
            // here, and the stored details are read further down.
            if (m_order) {
                setConnectCountry(m_order->countryCode);
                setConnectIpServer(m_order->ip);
            }
            setStatusValue(VPNStatus::connected);
            if (m_selectedServer) {
                _saveLastConnectedIfChanged(m_selectedServer());
            }
            if (!m_order && (m_connectIpServer.isEmpty() || m_connectCountry.isEmpty())) {
                spawn(_restoreSessionInfo(), logName + QStringLiteral(".restoreSessionInfo"));
            }
        } else if (traffic.status == engineDisconnected) {
            // The status turns to connecting well before the engine is started, so a report of a
            // stopped engine is expected then. The attempt itself decides how connecting ends.
            if (m_status != VPNStatus::connecting) {
                setStatusValue(VPNStatus::disconnected);
                // A disconnect that keeps the display, such as the one before a reconnect, must
                // not lose the shown country and IP to this report.
                if (!m_preservingDisplayInfo) {
                    _clearVpnDisplayInfo();
                    // A first report of a stopped engine during initialize must not wipe the
                    // stored details that a following connected report would need.
                    if (!m_initializing) {
                        spawn(_clearSessionInfo(), logName + QStringLiteral(".clearSessionInfo"));
                    }
                }
            }
        }
    });
    // Compared after the whole action, so the listener hears of the final status once.
    if (m_initialized && !m_initializing && m_status != previous) {
        _reportVpnActive();
    }
    // Only a session that dropped without a request gets this event. A requested disconnect holds
    // the counter above zero and emits its own started and finished events.
    if (!m_initializing && m_disconnectsInProgress == 0 && previous == VPNStatus::connected
        && m_status == VPNStatus::disconnected) {
        _emitVpnEvent(VpnAppEvent(VpnEventType::disconnected));
    }
}

void VpnConnectionService::_handleFault(const QString& text)
{
    // These texts come from command streams that end or are not up yet; they are logged, and the
    // status stays untouched.
    if (_isBenignCommandStreamCancel(text) || _isSoftIPCMessage(text)) {
        _appendEngineLog(QStringLiteral("sing-box (ignored): ") + text);
        return;
    }
    _appendEngineLog(QStringLiteral("sing-box fault: ") + text);
    // Read before the status becomes error, since it decides both whether the event is sent and
    // whether the message says interrupted or failed.
    const bool wasConnected = m_status == VPNStatus::connected;
    if (wasConnected) {
        VpnAppEvent event(VpnEventType::connectionFault);
        event.failed = true;
        _emitVpnEvent(std::move(event));
    }
    // Silences the attempt's own message for the same trouble: an attempt that copied 3 finds 4
    // after its delay in _handleConnectionFailure and shows nothing more.
    ++m_faultGeneration;
    _setStatus(VPNStatus::error);
    _showSnackBar(_faultErrorMessage(text, wasConnected));
}

void VpnConnectionService::_handleLogChanged(const QString& line)
{
    _appendEngineLog(line);
}

void VpnConnectionService::_appendEngineLog(const QString& line)
{
    // The oldest line goes before the new one is added, so the log stays within its capacity.
    if (m_engineLog.size() >= engineLogCapacity) {
        m_engineLog.pop_front();
    }
    m_engineLog.push_back(line);
    // Engine lines go to the buffer whatever the log switch says, named apart from ours.
    LogEntry entry;
    entry.time = m_env.timers->now();
    entry.level = LogLevel::info;
    entry.message = line;
    entry.name = QStringLiteral("singbox");
    LogBuffer::instance().add(std::move(entry));
}

void VpnConnectionService::_handleOutboundOptionsChanged(const QList<VpnOutboundOption>& options)
{
    runInAction([&] { setOutboundOptions(options); });
}

// ---- connection attempt

QCoro::Task<bool> VpnConnectionService::hasNetworkConnection()
{
    try {
        co_return ConnectivityChecker::isOnline(co_await m_env.connectivity->checkConnectivity());
    } catch (...) {
        // A query that fails says nothing against being online.
    }
    co_return true;
}

// Wraps the steps of _actionConnectVpn with the started and finished events, the stop of a
// cancelled session and the release of a waiting disconnect.
QCoro::Task<> VpnConnectionService::actionConnectVpn(bool isAuto, qint64 countryId, OnError onError, qint64 serverId)
{
    const qint64 attemptId = ++m_connectAttempts;
    // The attempt's own copy: taken as 4, it marks the attempt as cancelled once a disconnect has
    // raised the counter to 5.
    const quint64 generation = m_disconnectGeneration;
    auto attempt = std::make_shared<Attempt>(attemptId, *m_bus, *m_env.timers,
                                             [this, alive = m_alive, generation] {
                                                 // The flag is read first, because the counter is a
                                                 // member and must not be read after the service is
                                                 // gone.
                                                 return !*alive || m_disconnectGeneration != generation;
                                             });
    // Set before the first wait, so a disconnect arriving at any later moment finds the attempt.
    m_runningAttempt = attempt;
    const Stopwatch stopwatch(*m_env.timers);
    VpnAppEvent started(VpnEventType::connectStarted);
    started.attemptId = attemptId;
    // Ids below 1 name no particular server and are left out of the event.
    if (serverId >= 1) {
        started.serverId = serverId;
    }
    started.isAuto = isAuto;
    _emitVpnEvent(std::move(started));

    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        co_await _actionConnectVpn(isAuto, countryId, std::move(onError), serverId, attempt->trace);
    } catch (const VpnAttemptCancelled&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // A session that may have started after the user disconnected is stopped before the attempt ends.
    if (*alive && (cancelled || attempt->trace.isCancelled()) && attempt->trace.reached(VpnConnectionStage::engineConnect)) {
        // The user has already disconnected, so an error from the broken-off start is dropped and
        // does not reach the caller.
        failure = nullptr;
        co_await _stopCancelledAttempt();
    }
    // Comes after the errors were caught and before the alive check, so a disconnect waiting on
    // this attempt is released in either case.
    attempt->ended.complete();
    if (!*alive) {
        co_return;
    }
    // A newer attempt may have taken the place meanwhile; its entry must stay.
    if (m_runningAttempt == attempt) {
        m_runningAttempt.reset();
    }

    VpnAppEvent finished(VpnEventType::connectFinished);
    finished.attemptId = attemptId;
    finished.status = vpnStatusName(m_status);
    finished.durationMs = stopwatch.elapsedMs();
    // Success needs a connected status and no cancellation. Otherwise the generation decides: with
    // status error, an unchanged 4 gives failed, while 4 against a current 5 gives cancelled.
    const QString result = m_status == VPNStatus::connected && !attempt->trace.isCancelled() ? QStringLiteral("success")
                         : generation == m_disconnectGeneration                               ? QStringLiteral("failed")
                                                                                              : QStringLiteral("cancelled");
    finished.result = result;
    finished.failed = result == QLatin1String("failed");
    _emitVpnEvent(std::move(finished));
    // Rethrown last, so the finished event goes out for failing attempts too.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Errors of the stop are recorded and not thrown, so the attempt goes on to complete its ended
// mark.
QCoro::Task<> VpnConnectionService::_stopCancelledAttempt()
{
    const std::shared_ptr<bool> alive = m_alive;
    try {
        co_await m_engine->stop();
    } catch (...) {
        if (*alive) {
            _recordError(std::current_exception());
        }
    }
}

QCoro::Task<> VpnConnectionService::_actionConnectVpn(bool isAuto, qint64 countryId, OnError onError, qint64 serverId,
                                                      VpnConnectionTrace& trace)
{
    // Each step below goes on only while the service is there: the program may end under an attempt.
    const std::shared_ptr<bool> alive = m_alive;
    // Functions like this one tell the trace whether a step's typed result counts as success; here
    // the result is already the answer.
    const auto isTrue = [](const bool& value) { return std::optional<bool>(value); };
    const auto networkCheck = [this] { return hasNetworkConnection(); };
    const bool online = co_await trace.run<bool>(VpnConnectionStage::networkCheck, networkCheck, isTrue);
    if (!*alive) {
        co_return;
    }
    // Being offline ends as disconnected and not as error, since nothing has been asked of the
    // backend or the engine yet.
    if (!online) {
        _setStatus(VPNStatus::disconnected);
        _showSnackBar(QStringLiteral("errorNoInternetMessage"));
        co_return;
    }
    _setStatus(VPNStatus::connecting);

    // The cleanup after a denied permission tells the backend to disconnect. It has to finish
    // first, or that call could arrive after the new order and end it.
    if (m_pendingCleanup) {
        // Waits on a copy, because the member may be given a newer cleanup during the wait; the
        // comparison below then leaves the newer one in place.
        const Completion<> pending = *m_pendingCleanup;
        co_await pending;
        if (!*alive) {
            co_return;
        }
        if (m_pendingCleanup && *m_pendingCleanup == pending) {
            m_pendingCleanup.reset();
        }
    }

    // Before the health check: a dialog flag latched by an earlier failure would skip it.
    m_env.requests->setErrorDialogShowing(false);
    // The raw error is handed to the trace here, before the request handler turns the failure into
    // an empty optional.
    const auto fetchHealth = [this, &trace]() -> QCoro::Task<Either<bool>> {
        Either<bool> result = co_await m_useCases.fetchHealthcheck->execute(QueryMap{});
        if (!result) {
            trace.setRemoteError(result.error());
        }
        co_return result;
    };
    const auto healthcheck = [this, fetchHealth] {
        return m_env.requests->handle<bool>(fetchHealth, [](const RemoteException&) {}, true);
    };
    // Having an answer is what counts: a value of false passes, an empty optional fails.
    const auto answered = [](const std::optional<bool>& value) { return std::optional<bool>(value.has_value()); };
    const auto health = co_await trace.run<std::optional<bool>>(VpnConnectionStage::healthcheck, healthcheck, answered);
    if (!*alive) {
        co_return;
    }
    if (!health) {
        _setStatus(VPNStatus::disconnected);
        co_return;
    }

    // The old order goes before the new one is requested, so a connected report in between cannot
    // show the previous server's country and IP.
    m_order.reset();
    const auto requestOrder = [this, &trace, isAuto, countryId, serverId]() -> QCoro::Task<Either<VpnConfigModel>> {
        Either<VpnConfigModel> result = co_await m_useCases.setVpnConfig->execute(isAuto, countryId, serverId);
        if (!result) {
            trace.setRemoteError(result.error());
        }
        co_return result;
    };
    // Runs from inside the request handling while the attempt is suspended, so it needs its own
    // alive check.
    const auto refused = [this, alive, onError](const RemoteException& error) {
        if (!*alive) {
            return;
        }
        _setStatus(VPNStatus::error);
        if (onError) {
            onError(error);
        }
    };
    const auto networkStart = [this, requestOrder, refused] {
        return m_env.requests->handle<VpnConfigModel>(requestOrder, refused);
    };
    const auto ordered = [](const std::optional<VpnConfigModel>& value) { return std::optional<bool>(value.has_value()); };
    const auto order =
        co_await trace.run<std::optional<VpnConfigModel>>(VpnConnectionStage::networkStart, networkStart, ordered);
    if (!*alive) {
        co_return;
    }
    // If refused has already set error, setting it again sends no second activity report.
    if (!order) {
        _setStatus(VPNStatus::error);
        co_return;
    }
    // Stored before the engine starts, because the engine's connected report takes country and IP
    // from it while start is still running.
    runInAction([&] { m_order = *order; });
    // Without this address the engine has no configuration to fetch, so the attempt ends before
    // the user is asked for permission.
    if (order->subUrl.isEmpty()) {
        _setStatus(VPNStatus::error);
        _showSnackBar(QStringLiteral("vpnConfigInvalid"));
        co_return;
    }

    // Copied before permission and start, so a fault the engine reports during either of them
    // shows up as a changed number.
    const quint64 faultGeneration = m_faultGeneration;
    const auto requestPermission = [this, faultGeneration, &trace] { return _requestVpnPermission(faultGeneration, trace); };
    const auto granted = [](const PermissionResult& result) { return std::optional<bool>(result == PermissionResult::granted); };
    const auto refusalKind = [](const PermissionResult& result) {
        return result == PermissionResult::denied ? std::optional(QStringLiteral("permission_denied"))
                                                  : std::optional(QStringLiteral("permission_request_failed"));
    };
    const PermissionResult permission =
        co_await trace.run<PermissionResult>(VpnConnectionStage::vpnPermission, requestPermission, granted, refusalKind);
    if (!*alive) {
        co_return;
    }
    if (permission == PermissionResult::denied) {
        _handlePermissionDenied();
        co_return;
    }
    // _requestVpnPermission has already passed the error to _handleConnectionFailure, so status
    // and message are dealt with.
    if (permission == PermissionResult::failed) {
        co_return;
    }

    // C++ does not allow co_await inside a catch handler, so the failure is carried out of the
    // block and handled after it.
    std::exception_ptr startFailure;
    try {
        co_await m_engine->start(order->subUrl, trace);
    } catch (const VpnAttemptCancelled&) {
        throw;
    } catch (...) {
        startFailure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    if (startFailure) {
        // A start interrupted by a disconnect may throw an error of its own; it is turned into a
        // cancellation so that it is not shown as a failure.
        if (trace.isCancelled()) {
            throw VpnAttemptCancelled();
        }
        co_await _handleConnectionFailure(startFailure, faultGeneration, trace);
        co_return;
    }
    _setStatus(VPNStatus::connected);

    // Uses the local order, since m_order may belong to a newer attempt by now. The engine's
    // status callback sets only country and IP; the two ids come from here.
    runInAction([&] {
        setConnectCountry(order->countryCode);
        setConnectIpServer(order->ip);
        setConnectCountryId(order->countryId);
        setConnectVpnServerId(order->vpnServerId);
    });
    // Kept so that a later run which finds the session still up can show where it leads.
    co_await _persistSessionInfo(order->ip, order->countryCode);
    if (!*alive) {
        co_return;
    }
    if (!isAuto && m_selectedServer) {
        const ServerModel selected = m_selectedServer();
        // The engine's connected report may have saved this server already; the shared id keeps it
        // from being written twice. Unlike there, the save is awaited and its error reaches the
        // caller.
        if (selected.id > 0 && m_lastSavedConnectedServerId != selected.id && m_saveLastConnected) {
            m_lastSavedConnectedServerId = selected.id;
            co_await m_saveLastConnected(selected);
            if (!*alive) {
                co_return;
            }
        }
    }
    // Reached only by an attempt that got through all earlier steps, so a failed one leaves the
    // mode of the last connection unchanged.
    co_await m_useCases.saveSpParam->execute(
        lastConnectionModeKey, vpnConnectionModeStorage(isAuto ? VpnConnectionMode::auto_ : VpnConnectionMode::manual));
}

QCoro::Task<VpnConnectionService::PermissionResult> VpnConnectionService::_requestVpnPermission(quint64 faultGeneration,
                                                                                                VpnConnectionTrace& trace)
{
    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        co_return co_await m_engine->requestPermission() ? PermissionResult::granted : PermissionResult::denied;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return PermissionResult::failed;
    }
    // The exception ends here as a return value, so the trace has to be told of it explicitly.
    trace.setCaughtError(failure, StackTrace::current());
    // A refusal the device is known to raise as an error is treated like a plain no: it is logged
    // and leads to disconnected, not to error.
    if (VpnPermissionErrorClassifier::isExpectedDeviceError(failure)) {
        Log::e(QStringLiteral("VPN permission was not granted by the device"), logName, describeError(failure),
               std::nullopt, false);
        co_return PermissionResult::denied;
    }
    co_await _handleConnectionFailure(failure, faultGeneration, trace);
    co_return PermissionResult::failed;
}

void VpnConnectionService::_handlePermissionDenied()
{
    m_order.reset();
    _clearVpnDisplayInfo();
    _setStatus(VPNStatus::disconnected);
    // Published before the cleanup is spawned, so a connect made right afterwards finds it and
    // waits.
    Completion<> done;
    m_pendingCleanup = done;
    // Everything comes in as a parameter and nothing is captured: a coroutine copies its
    // parameters into its frame, but reaches captures through the lambda object, which is gone
    // once this method returns.
    auto cleanup = [](VpnConnectionService* self, Completion<> done, std::shared_ptr<bool> alive) -> QCoro::Task<> {
        try {
            co_await self->_cleanupAfterPermissionDenied();
        } catch (...) {
            if (*alive) {
                self->_recordError(std::current_exception());
            }
        }
        // Uses only the frame's copy, so waiters are released after an error and even when the
        // service no longer exists.
        done.complete();
    };
    spawn(cleanup(this, done, m_alive), logName + QStringLiteral(".cleanupAfterPermissionDenied"));
    _showSnackBar(QStringLiteral("vpnPermissionDenied"));
}

QCoro::Task<> VpnConnectionService::_cleanupAfterPermissionDenied()
{
    const std::shared_ptr<bool> alive = m_alive;
    co_await _clearSessionInfo();
    if (!*alive) {
        co_return;
    }
    // The order was placed before permission was asked, so the backend has to hear that no
    // connection follows from it.
    const Either<bool> result = co_await m_useCases.setVpnDisconnect->execute();
    if (!result) {
        Log::e(QStringLiteral("VPN operation failed"), logName, result.error().toString());
    }
}

QCoro::Task<> VpnConnectionService::_handleConnectionFailure(std::exception_ptr error, quint64 faultGeneration,
                                                             VpnConnectionTrace& trace)
{
    if (trace.isCancelled()) {
        co_return;  // the disconnect owns the status now
    }
    _setStatus(VPNStatus::error);
    // The error is recorded at once and only the message waits. A fault reported by the engine
    // during the delay shows its own message, and the check below then drops this one.
    _recordError(error);
    const std::shared_ptr<bool> alive = m_alive;
    co_await m_env.timers->sleep(failureMessageDelay);
    if (!*alive || trace.isCancelled() || faultGeneration != m_faultGeneration) {
        co_return;
    }
    _showSnackBar(_connectionErrorMessage(error));
}

// ---- disconnect

QCoro::Task<> VpnConnectionService::disconnectRequest(bool preserveDisplayInfo)
{
    if (preserveDisplayInfo) {
        co_await _disconnectPreservingDisplayInfo(false);
    } else {
        co_await _disconnect(false, false);
    }
}

QCoro::Task<> VpnConnectionService::disconnectForReconnect()
{
    co_await _disconnectPreservingDisplayInfo(true);
}

QCoro::Task<> VpnConnectionService::_disconnectPreservingDisplayInfo(bool reconnect)
{
    // While this is set, a disconnected report from the engine leaves the shown details and the
    // stored session alone.
    m_preservingDisplayInfo = true;
    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        co_await _disconnect(true, reconnect);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    // Reset after a failure as well, or later disconnects would keep showing old details.
    m_preservingDisplayInfo = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> VpnConnectionService::_disconnect(bool preserveDisplayInfo, bool reconnect)
{
    // Raised before anything is awaited, so a running attempt counts as cancelled from this
    // moment.
    ++m_disconnectGeneration;
    // A counter and not a flag, because disconnects can overlap; the first to finish must not end
    // the silence for the others.
    ++m_disconnectsInProgress;
    const Stopwatch stopwatch(*m_env.timers);
    VpnAppEvent started(VpnEventType::disconnectStarted);
    started.reconnect = reconnect;
    _emitVpnEvent(std::move(started));

    const std::shared_ptr<bool> alive = m_alive;
    std::optional<bool> backendNotified;
    std::exception_ptr failure;
    try {
        backendNotified = co_await _performDisconnect(preserveDisplayInfo);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive) {
        co_return;
    }
    --m_disconnectsInProgress;
    VpnAppEvent finished(VpnEventType::disconnectFinished);
    finished.status = vpnStatusName(m_status);
    finished.durationMs = stopwatch.elapsedMs();
    finished.reconnect = reconnect;
    if (failure) {
        finished.failed = true;
    } else {
        // Whether the backend was told is recorded only for a completed disconnect. A failed stop
        // also returns false, but leaves the status at error and the field unset.
        if (m_status == VPNStatus::disconnected) {
            finished.backendNotified = backendNotified;
        }
        finished.failed = m_status == VPNStatus::error;
    }
    _emitVpnEvent(std::move(finished));
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<bool> VpnConnectionService::_performDisconnect(bool preserveDisplayInfo)
{
    Log::i(QStringLiteral("Disconnect requested: status=") + vpnStatusName(m_status) + QStringLiteral(", notifyBackend=true"),
           logName);
    // From here on a connecting report from the engine can no longer revive the attempt.
    _setStatus(VPNStatus::disconnecting);
    const std::shared_ptr<bool> alive = m_alive;
    // An attempt that already asked the daemon to start ends with its own stop first.
    if (const std::shared_ptr<Attempt> attempt = m_runningAttempt;
        attempt && attempt->trace.reached(VpnConnectionStage::engineConnect) && !attempt->ended.isDone()) {
        // The attempt sees the raised generation and stops the engine itself; waiting keeps that
        // stop from overlapping the one below.
        co_await attempt->ended;
        if (!*alive) {
            co_return false;
        }
    }
    std::exception_ptr stopFailure;
    try {
        co_await m_engine->stop();
    } catch (...) {
        stopFailure = std::current_exception();
    }
    if (!*alive) {
        co_return false;
    }
    // The tunnel may still be up, so the shown details stay and the backend is not told of a
    // disconnect.
    if (stopFailure) {
        _recordError(stopFailure);
        _setStatus(VPNStatus::error);
        _showSnackBar(QStringLiteral("vpnDisconnectFailed"));
        co_return false;
    }
    if (!preserveDisplayInfo) {
        _clearVpnDisplayInfo();
        co_await _clearSessionInfo();
        if (!*alive) {
            co_return false;
        }
    }
    // Set before the backend is called, so the user does not wait on the network to see the tunnel
    // closed.
    _setStatus(VPNStatus::disconnected);
    bool notified = false;
    const bool online = co_await hasNetworkConnection();
    if (!*alive) {
        co_return false;
    }
    if (online) {
        // A refused call only makes the result false; the local disconnect stands. Offline, the
        // call is skipped and the result is false too.
        notified = (co_await m_useCases.setVpnDisconnect->execute()).has_value();
    }
    Log::i(QStringLiteral("Disconnect completed: backendNotified=") + (notified ? QStringLiteral("true") : QStringLiteral("false")),
           logName);
    co_return notified;
}

// ---- display information and the saved session

void VpnConnectionService::_clearVpnDisplayInfo()
{
    runInAction([&] {
        setConnectCountry(QString());
        setConnectIpServer(QString());
        setConnectCountryId(0);
        setConnectVpnServerId(0);
        setOutboundOptions({});
    });
}

QCoro::Task<> VpnConnectionService::clearDisconnectedSessionInfo()
{
    // In any other status the details may belong to a live session or one in transition.
    if (m_status != VPNStatus::disconnected) {
        co_return;
    }
    _clearVpnDisplayInfo();
    co_await _clearSessionInfo();
}

QCoro::Task<> VpnConnectionService::_clearSessionInfo()
{
    // Empty texts are written over the old values, and _restoreSessionInfo reads them as nothing
    // stored.
    co_await _persistSessionInfo(QString(), QString());
}

// The texts are taken by value because the coroutine outlives the caller's arguments across its
// waits.
QCoro::Task<> VpnConnectionService::_persistSessionInfo(QString ip, QString countryCode)
{
    const std::shared_ptr<bool> alive = m_alive;
    co_await m_useCases.saveSpParam->execute(lastConnectIpKey, std::move(ip));
    if (!*alive) {
        co_return;
    }
    co_await m_useCases.saveSpParam->execute(lastConnectCountryKey, std::move(countryCode));
}

QCoro::Task<> VpnConnectionService::_restoreSessionInfo()
{
    const std::shared_ptr<bool> alive = m_alive;
    const QString ip = co_await m_useCases.fetchSpParam->execute(lastConnectIpKey);
    if (!*alive) {
        co_return;
    }
    const QString country = co_await m_useCases.fetchSpParam->execute(lastConnectCountryKey);
    if (!*alive || (ip.isEmpty() && country.isEmpty())) {
        co_return;
    }
    // Each value is applied on its own: a stored country with an empty IP changes the country and
    // leaves the shown IP.
    runInAction([&] {
        if (!ip.isEmpty()) {
            setConnectIpServer(ip);
        }
        if (!country.isEmpty()) {
            setConnectCountry(country);
        }
    });
}

// ---- messages and records

void VpnConnectionService::_showSnackBar(const QString& key)
{
    m_env.feedback->showSnackBar(key);
}

void VpnConnectionService::_recordError(std::exception_ptr error)
{
    // The stack trace is that of the recording place, not of the throw.
    Log::e(QStringLiteral("VPN operation failed"), logName, describeError(error), StackTrace::current());
}

void VpnConnectionService::_emitVpnEvent(VpnAppEvent event)
{
    m_bus->emitEvent(AppEvent::vpn(std::move(event)));
}

QString VpnConnectionService::_connectionErrorMessage(std::exception_ptr error)
{
    // The error's type is more reliable than its wording, so typed errors are mapped first and
    // only the rest is matched by words.
    try {
        std::rethrow_exception(error);
    } catch (const VpnError& e) {
        switch (e.kind()) {
        case VpnErrorKind::timeout:
            return QStringLiteral("vpnConnectionTimeout");
        case VpnErrorKind::socket:
        case VpnErrorKind::httpProtocol:
        case VpnErrorKind::httpClient:
            return QStringLiteral("errorNoInternetMessage");
        case VpnErrorKind::format:
        case VpnErrorKind::argument:
            return QStringLiteral("vpnConfigInvalid");
        // Other kinds leave the switch and the try block and end at the word match below.
        default:
            break;
        }
    } catch (const TimeoutError&) {
        return QStringLiteral("vpnConnectionTimeout");
    } catch (const FormatError&) {
        return QStringLiteral("vpnConfigInvalid");
    } catch (const JsonFormatError&) {
        return QStringLiteral("vpnConfigInvalid");
    } catch (...) {
    }
    // Only failed attempts come this way, so the fallback message is failed and never interrupted.
    return _faultErrorMessage(classificationText(error), false);
}

QString VpnConnectionService::_faultErrorMessage(const QString& text, bool wasConnected)
{
    const QString lower = text.toLower();
    // The order of the groups decides when several match: "permission denied for config" gives the
    // permission message, and "config timeout" gives the invalid configuration one.
    if (containsAny(lower, {"permission", "not authorized", "denied"})) {
        return QStringLiteral("vpnPermissionDenied");
    }
    if (containsAny(lower, {"profile", "config", "json", "parse"})) {
        return QStringLiteral("vpnConfigInvalid");
    }
    if (containsAny(lower, {"timeout", "timed out", "deadline exceeded"})) {
        return QStringLiteral("vpnConnectionTimeout");
    }
    return wasConnected ? QStringLiteral("vpnConnectionInterrupted") : QStringLiteral("vpnConnectionFailed");
}

bool VpnConnectionService::_isBenignCommandStreamCancel(const QString& text)
{
    const QString lower = text.toLower();
    // Most phrases count alone, but "invalid argument" is ignored only together with "rpc error";
    // on its own it remains a real fault.
    return containsAny(lower, {"context canceled", "code = canceled", "code = unavailable", "error reading from server: eof",
                               "stream recv"})
        || (lower.contains(QLatin1String("rpc error")) && lower.contains(QLatin1String("invalid argument")));
}

bool VpnConnectionService::_isSoftIPCMessage(const QString& text)
{
    return text.toLower().contains(QLatin1String("command server unavailable"));
}

}  // namespace tavix
