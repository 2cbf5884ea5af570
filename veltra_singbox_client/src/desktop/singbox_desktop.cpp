/*
 * Connects the application to the engine daemon. initialize loads the protocol and creates the
 * service manager, the config worker and the link, on which the other operations depend. The
 * broadcasts start their follow loops through callbacks set in the constructor, with state and
 * faults sharing one loop. A loop subscribes to a daemon stream, hands on its messages and
 * subscribes again after a pause, until the destructor stops it. requestVPNPermission gets the
 * service installed, started and answering, with elevation where needed.
 */
#include "veltra_singbox_client/src/desktop/singbox_desktop.h"

#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "shared/log/log.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

namespace tavix {

namespace {

const QString logName = QStringLiteral("SingboxDesktop");

// Runs a call and turns its gRPC error into the platform error with the given code.
QCoro::Task<> asPlatformError(QCoro::Task<> call, QString code)
{
    try {
        // Only gRPC errors are translated; other exceptions, such as the worker's time-out, keep
        // their type.
        co_await std::move(call);
    } catch (const GrpcError& error) {
        throw PlatformError(code, error.text());
    }
}

}  // namespace

const QString SingboxDesktop::notInitializedMessage = QStringLiteral("SingboxClient.initialize() must be called first");

// State and faults both come from the daemon's status stream, so both callbacks start the same
// loop. The callbacks capture this, so the desktop must stay at one address.
SingboxDesktop::SingboxDesktop(SingboxEnvironment environment)
    : m_environment(std::move(environment)),
      m_serviceState([this] { startStatusLoop(); }), m_faults([this] { startStatusLoop(); }),
      m_traffic([this] { startTrafficLoop(); }), m_groups([this] { startGroupLoop(); })
{
}

// One of the daemon's streams, followed for the life of the desktop. Stopping it cancels the open
// call and the pause, and wakes the loop, which then ends without touching the desktop again.
struct FollowLoop {
    bool stopped = false;
    std::shared_ptr<StreamControl> stream;
    TimerHandle pause;
    Completion<> wake;  // the loop's current wait: the stream's end or the pause

    void stop()
    {
        // Set first, because the cancel or the wake below may resume the loop at once, and it must
        // then find the flag set.
        stopped = true;
        if (stream) {
            stream->cancel();
        }
        pause.cancel();
        // A cancelled pause never fires, so without this the loop would stay suspended in its
        // wait.
        wake.complete();
    }
};

SingboxDesktop::~SingboxDesktop()
{
    // Each loop's coroutine shares ownership of its FollowLoop and can still read the flag after
    // the desktop is gone. Its callbacks hold a bare this, so the loops have to be stopped here.
    for (const auto& loop : m_loops) {
        loop->stop();
    }
}

void SingboxDesktop::registerWith(ServiceLocator& locator, std::function<QCoro::Task<>()> settle)
{
    try {
        SingboxEnvironment environment = SingboxEnvironment::production(locator, std::move(settle));
        locator.registerSingleton<SingboxDesktop>(std::make_shared<SingboxDesktop>(std::move(environment)));
    } catch (const std::exception& error) {
        // The failure is logged and not passed on; the caller goes on without a registered
        // desktop.
        Log::e(QStringLiteral("Registration failed"), QStringLiteral("SingboxDesktop"), QString::fromUtf8(error.what()));
    }
}

ServiceState SingboxDesktop::stateFromStatus(int status)
{
    // A fatal status falls to the default and counts as stopped; its error text travels
    // separately, as a fault.
    switch (status) {
    case DaemonStatusMessage::starting:
        return ServiceState::starting;
    case DaemonStatusMessage::started:
        return ServiceState::started;
    case DaemonStatusMessage::stopping:
        return ServiceState::stopping;
    default:
        return ServiceState::stopped;
    }
}

QCoro::Task<> SingboxDesktop::initialize(EngineOptions options)
{
    if (m_link) {
        co_return;  // replacing the link would cut off the streams that are followed now
    }
    if (m_initializing) {
        // A call made during the first one waits for its outcome, and its own options are dropped.
        // The copy keeps the completion alive if the first call fails and resets the member.
        Completion<> running = *m_initializing;
        co_await running;
        co_return;
    }
    Completion<> done;
    m_initializing = done;
    try {
        co_await _doInitialize(std::move(options));
    } catch (...) {
        m_initializing.reset();  // a later call tries again
        done.fail(std::current_exception());
        throw;
    }
    // m_initializing stays set after success; later calls return earlier, at the test of m_link.
    done.complete();
}

QCoro::Task<> SingboxDesktop::_doInitialize(EngineOptions options)
{
    m_options = std::move(options);
    if (!m_environment.protocol) {
        throw StateError(QStringLiteral("The engine client has no daemon protocol"));
    }
    const LivenessToken alive = m_alive.token();
    DaemonProtocol* protocol = co_await m_environment.protocol();
    if (!alive) {
        throw StateError(notInitializedMessage);  // the desktop went while the protocol loaded
    }
    // The worker needs the manager's path. The link comes last because its presence marks the
    // desktop as initialised: if an earlier step throws, a later initialize runs everything again.
    m_manager = std::make_unique<DaemonServiceManager>(m_environment, m_environment.daemonAddress);
    m_worker = std::make_unique<ApplicationWorker>(m_environment, *protocol, m_manager->daemonBinaryPath());
    m_link = protocol->connect(m_environment.daemonAddress, *m_environment.timers);
}

DaemonLink& SingboxDesktop::link() const
{
    // For operations that cannot do without the daemon. getServiceState and _daemonInfoOrNull test
    // m_link themselves, since they have an answer for its absence.
    if (!m_link) {
        throw StateError(notInitializedMessage);
    }
    return *m_link;
}

QCoro::Task<ServiceState> SingboxDesktop::getServiceState()
{
    if (!m_link) {
        co_return ServiceState::stopped;
    }
    // Asks for the state by opening a status subscription with a deadline and keeping only its
    // first message. If the call ends before one arrives, the answer is stopped.
    Completion<ServiceState> result;
    // The handlers need the stream control, which exists only once the subscription returns; this
    // shared slot is filled then.
    auto control = std::make_shared<std::shared_ptr<StreamControl>>();
    StreamHandlers<DaemonStatusMessage> handlers;
    handlers.onMessage = [result, control](const DaemonStatusMessage& message) mutable {
        result.complete(stateFromStatus(message.status));
        // Moved into a local so that the control outlives its own cancel, even if that runs onEnd,
        // which clears the slot.
        const auto stream = std::move(*control);  // the first message is the answer; the call ends here
        stream->cancel();
    };
    handlers.onEnd = [result, control](const std::optional<GrpcError>&) mutable {
        control->reset();
        // Relies on the completion keeping its first value, since the cancel after a message can
        // end here too.
        result.complete(ServiceState::stopped);
    };
    *control = m_link->subscribeServiceStatus(std::move(handlers), m_environment.timings.stateQueryDeadline);
    co_return co_await result;
}

namespace {

// Follows one of the daemon's streams until the loop is stopped: subscribes, hands on every
// message, reports whether the call failed, waits and subscribes again. Without a link the
// attempt counts as failed.
template <typename Message>
QCoro::Task<> followForever(std::shared_ptr<FollowLoop> loop, TimerService* timers, std::chrono::milliseconds resubscribeDelay,
                            std::function<DaemonLink*()> link,
                            std::function<std::shared_ptr<StreamControl>(DaemonLink&, StreamHandlers<Message>)> open,
                            std::function<void(const Message&)> onMessage, std::function<void(bool failed)> onEnd)
{
    while (!loop->stopped) {
        bool failed = true;
        // Asked for again on each pass, so a loop started before initialize picks up the link once
        // there is one.
        if (DaemonLink* current = link()) {
            auto error = std::make_shared<std::optional<GrpcError>>();
            // Both names refer to the same new completion: the stream's end completes it through
            // ended, stop() through wake. Each wait needs a fresh one, as a used one is already
            // complete.
            Completion<> ended = loop->wake = Completion<>();
            StreamHandlers<Message> handlers;
            handlers.onMessage = onMessage;
            handlers.onEnd = [ended, error](const std::optional<GrpcError>& end) mutable {
                *error = end;
                ended.complete();
            };
            loop->stream = open(*current, std::move(handlers));
            co_await ended;
            loop->stream.reset();
            // Once stopped, the desktop may no longer exist, so onEnd, which can capture it, must
            // not be called.
            if (loop->stopped) {
                co_return;
            }
            // A stream that the daemon closes without an error does not count as failed.
            failed = error->has_value();
        }
        onEnd(failed);
        // The pause keeps an absent or refusing daemon from being called in a tight loop. stop()
        // can end it early through wake, and the loop condition then ends the loop.
        Completion<> paused = loop->wake = Completion<>();
        loop->pause = timers->singleShot(resubscribeDelay, [paused]() mutable { paused.complete(); });
        co_await paused;
    }
}

}  // namespace

std::shared_ptr<FollowLoop> SingboxDesktop::newLoop()
{
    // One reference stays in the list for the destructor; the returned copy goes to the loop's
    // coroutine.
    return m_loops.emplace_back(std::make_shared<FollowLoop>());
}

void SingboxDesktop::startStatusLoop()
{
    // Both the state and the fault broadcast lead here, and a second loop would send every message
    // twice.
    if (m_statusLoopStarted) {
        return;
    }
    m_statusLoopStarted = true;
    auto onMessage = [this](const DaemonStatusMessage& message) {
        // The fault goes out before the state it stopped: its listeners still see the session
        // that it ended (a connected session is interrupted, not failed to start).
        if (message.status == DaemonStatusMessage::fatal && !message.errorMessage.isEmpty()) {
            m_faults.add(message.errorMessage);
        }
        // The first message of a subscription goes out even when it repeats the last state: the
        // daemon may have moved on and back while nothing followed it (a session that started
        // and failed before the loop subscribed again).
        const ServiceState state = stateFromStatus(message.status);
        // Within one subscription, started followed by started goes out once; started, a clean end
        // and started again goes out twice.
        if (m_lastState != state || !m_stateFollowed) {
            m_lastState = state;
            m_serviceState.add(state);
        }
        m_stateFollowed = true;
    };
    auto onEnd = [this](bool failed) {
        m_stateFollowed = false;
        // A failed call means the daemon cannot be followed, so listeners are told stopped, but
        // only once: the next failed attempt finds that state already set. After a clean end the
        // last state stands until the next message.
        if (failed && m_lastState != ServiceState::stopped) {
            m_lastState = ServiceState::stopped;
            m_serviceState.add(ServiceState::stopped);
        }
    };
    auto open = [](DaemonLink& link, StreamHandlers<DaemonStatusMessage> handlers) {
        // No deadline, unlike the query in getServiceState, because this subscription is meant to
        // stay open.
        return link.subscribeServiceStatus(std::move(handlers), std::nullopt);
    };
    spawn(followForever<DaemonStatusMessage>(newLoop(), m_environment.timers, m_environment.timings.resubscribeDelay,
                                             [this] { return m_link.get(); }, open, onMessage, onEnd),
          QStringLiteral("SingboxDesktop.statusLoop"));
}

void SingboxDesktop::startTrafficLoop()
{
    if (m_trafficLoopStarted) {
        return;
    }
    m_trafficLoopStarted = true;
    // The end of this stream is not reported: the end handler is empty, and listeners get nothing
    // new until a later subscription delivers again.
    auto onMessage = [this](const TrafficStats& message) { m_traffic.add(message); };
    auto open = [](DaemonLink& link, StreamHandlers<TrafficStats> handlers) { return link.subscribeTraffic(std::move(handlers)); };
    spawn(followForever<TrafficStats>(newLoop(), m_environment.timers, m_environment.timings.resubscribeDelay,
                                      [this] { return m_link.get(); }, open, onMessage, [](bool) {}),
          QStringLiteral("SingboxDesktop.trafficLoop"));
}

void SingboxDesktop::startGroupLoop()
{
    if (m_groupLoopStarted) {
        return;
    }
    m_groupLoopStarted = true;
    // Lists go out as they arrive, without the check for repeats that the status loop makes.
    auto onMessage = [this](const QList<OutboundGroup>& message) { m_groups.add(message); };
    auto open = [](DaemonLink& link, StreamHandlers<QList<OutboundGroup>> handlers) {
        return link.subscribeGroups(std::move(handlers));
    };
    spawn(followForever<QList<OutboundGroup>>(newLoop(), m_environment.timers, m_environment.timings.resubscribeDelay,
                                              [this] { return m_link.get(); }, open, onMessage, [](bool) {}),
          QStringLiteral("SingboxDesktop.groupLoop"));
}

QCoro::Task<> SingboxDesktop::connect(SessionOptions options)
{
    // link() throws outside the translation, so a missing initialize shows as a StateError and
    // only a failed call as CONNECT_FAILED.
    auto call = link().startService(options.configContent, m_environment.timings.startServiceDeadline);
    co_await asPlatformError(std::move(call), QStringLiteral("CONNECT_FAILED"));
}

QCoro::Task<> SingboxDesktop::disconnect()
{
    auto call = link().stopService(m_environment.timings.stopServiceDeadline);
    co_await asPlatformError(std::move(call), QStringLiteral("DISCONNECT_FAILED"));
}

QCoro::Task<> SingboxDesktop::checkConfig(QString content)
{
    // Tests the worker, not the link, because the document is checked in a separate process and
    // not by the running daemon.
    if (!m_worker) {
        throw StateError(notInitializedMessage);
    }
    auto check = m_worker->checkConfig(std::move(content));
    co_await asPlatformError(std::move(check), QStringLiteral("INVALID_CONFIG"));
}

QCoro::Task<> SingboxDesktop::urlTest(QString groupTag)
{
    // Not translated, here and in the two operations below: a gRPC error reaches the caller as it
    // is.
    co_await link().urlTest(groupTag, m_environment.timings.urlTestDeadline);
}

QCoro::Task<> SingboxDesktop::selectOutbound(QString groupTag, QString outboundTag)
{
    co_await link().selectOutbound(groupTag, outboundTag, m_environment.timings.selectOutboundDeadline);
}

QCoro::Task<> SingboxDesktop::closeAllConnections()
{
    co_await link().closeAllConnections(m_environment.timings.closeConnectionsDeadline);
}

QCoro::Task<std::optional<DaemonInfoMessage>> SingboxDesktop::_daemonInfoOrNull()
{
    if (!m_link) {
        co_return std::nullopt;
    }
    auto call = m_link->daemonInfo(m_environment.timings.daemonInfoDeadline);
    try {
        co_return co_await std::move(call);
    } catch (const std::exception&) {
        // Any failure counts as no answer, which lets _waitForDaemon simply ask again.
        co_return std::nullopt;
    }
}

bool SingboxDesktop::_isStaleInstall(const DaemonInfoMessage& info) const
{
    const std::optional<DaemonFingerprint> bundled = m_manager ? m_manager->bundledFingerprint() : std::nullopt;
    // Without a bundled file there is nothing to compare with, so the installed daemon is
    // accepted.
    if (!bundled) {
        return false;
    }
    if (info.executableSize == 0 && info.executableModTimeUnix == 0) {
        return true;
    }
    // Either difference is enough: the same size with a time of 1700000005 against 1700000000 is
    // stale.
    return info.executableSize != bundled->size || info.executableModTimeUnix != bundled->modTimeUnix;
}

QCoro::Task<bool> SingboxDesktop::_waitForDaemon()
{
    const int attempts = m_environment.timings.readinessAttempts;
    // With 3 attempts there are at most three queries and two sleeps, as none follows the last;
    // with 0 the result is false at once.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (co_await _daemonInfoOrNull()) {
            co_return true;
        }
        if (attempt < attempts) {
            co_await m_environment.timers->sleep(m_environment.timings.readinessRetryDelay);
        }
    }
    co_return false;
}

QCoro::Task<bool> SingboxDesktop::requestVPNPermission()
{
    if (!m_manager) {
        throw StateError(notInitializedMessage);
    }
    if (m_link) {
        m_link->prepare();  // the daemon is about to be used: its protocol loads while the service is probed
    }
    const DaemonServiceStatus status = co_await m_manager->probeService();
    bool elevated = false;
    // A running service is not enough: its daemon must also answer and match the bundled file,
    // otherwise it is installed again.
    if (status == DaemonServiceStatus::running) {
        const std::optional<DaemonInfoMessage> info = co_await _daemonInfoOrNull();
        if (info && !_isStaleInstall(*info)) {
            co_return true;
        }
        Log::i(info ? QStringLiteral("Installed daemon differs from the bundled one; reinstalling")
                    : QStringLiteral("Daemon service runs but does not answer; reinstalling"),
               logName);
        elevated = co_await m_manager->repairInstall();
    } else if (status == DaemonServiceStatus::stopped) {
        elevated = co_await m_manager->repairStart();
    } else {
        // Reached for notInstalled and for unknown, so a failed probe also leads to an install.
        elevated = co_await m_manager->repairInstall();
    }
    if (!elevated) {
        co_return false;
    }
    // The elevated command can finish before the daemon accepts calls, so it is polled. Any answer
    // counts here; the fingerprint is not compared again.
    co_return co_await _waitForDaemon();
}

}  // namespace tavix
