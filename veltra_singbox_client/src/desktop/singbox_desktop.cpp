#include "veltra_singbox_client/src/desktop/singbox_desktop.h"

#include "shared/async/spawn.h"
#include "shared/log/log.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/grpc/daemon_channel.h"

#include "daemon.grpc.pb.h"
#include "singbox_desktop.grpc.pb.h"


namespace tavix {

using google::protobuf::Empty;

struct DaemonChannelStubs {
    std::shared_ptr<grpc::Channel> channel;
    std::shared_ptr<daemon::StartedService::Stub> started;
    std::shared_ptr<daemon::ManagedService::Stub> managed;
    std::shared_ptr<singbox_desktop::ControlService::Stub> control;
};

namespace {

const QString logName = QStringLiteral("SingboxDesktop");

// Runs a call and turns its gRPC error into the platform error with the given code.
template <typename T>
QCoro::Task<T> asPlatformError(QCoro::Task<T> call, QString code)
{
    try {
        co_return co_await std::move(call);
    } catch (const GrpcError& error) {
        throw PlatformError(code, error.text());
    }
}

QCoro::Task<> asPlatformError(QCoro::Task<> call, QString code)
{
    try {
        co_await std::move(call);
    } catch (const GrpcError& error) {
        throw PlatformError(code, error.text());
    }
}

QCoro::Task<> dropResult(QCoro::Task<Empty> call)
{
    co_await std::move(call);
}

TrafficStats toTraffic(const daemon::Status& status)
{
    return TrafficStats{status.uplink(), status.downlink(), status.uplinktotal(), status.downlinktotal()};
}

QList<OutboundGroup> toGroups(const daemon::Groups& groups)
{
    QList<OutboundGroup> result;
    for (const daemon::Group& group : groups.group()) {
        OutboundGroup mapped{QString::fromStdString(group.tag()), group.selectable(),
                             QString::fromStdString(group.selected()), {}};
        for (const daemon::GroupItem& item : group.items()) {
            mapped.items.append(
                OutboundGroupItem{QString::fromStdString(item.tag()), QString::fromStdString(item.type()), item.urltestdelay()});
        }
        result.append(std::move(mapped));
    }
    return result;
}

}  // namespace

const QString SingboxDesktop::notInitializedMessage = QStringLiteral("SingboxClient.initialize() must be called first");

SingboxDesktop::SingboxDesktop(SingboxEnvironment environment)
    : m_environment(std::move(environment)), m_bridge(*m_environment.timers),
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
        stopped = true;
        if (stream) {
            stream->cancel();
        }
        pause.cancel();
        wake.complete();
    }
};

SingboxDesktop::~SingboxDesktop()
{
    for (const auto& loop : m_loops) {
        loop->stop();
    }
}

void SingboxDesktop::registerWith(ServiceLocator& locator)
{
    try {
        locator.registerSingleton<SingboxDesktop>(std::make_shared<SingboxDesktop>(SingboxEnvironment::production(locator)));
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("Registration failed"), QStringLiteral("SingboxDesktop"), QString::fromUtf8(error.what()));
    }
}

ServiceState SingboxDesktop::stateFromStatus(int status)
{
    switch (status) {
    case daemon::ServiceStatus::STARTING:
        return ServiceState::starting;
    case daemon::ServiceStatus::STARTED:
        return ServiceState::started;
    case daemon::ServiceStatus::STOPPING:
        return ServiceState::stopping;
    default:
        return ServiceState::stopped;
    }
}

QCoro::Task<> SingboxDesktop::initialize(EngineOptions options)
{
    if (m_stubs) {
        co_return;  // replacing the channel would cut off the streams that are followed now
    }
    m_options = std::move(options);
    m_manager = std::make_unique<DaemonServiceManager>(m_environment, m_environment.daemonAddress);
    m_worker = std::make_unique<ApplicationWorker>(m_environment, m_bridge, m_manager->daemonBinaryPath());
    auto stubs = std::make_unique<DaemonChannelStubs>();
    stubs->channel = createDaemonChannel(m_environment.daemonAddress);
    stubs->started = daemon::StartedService::NewStub(stubs->channel);
    stubs->managed = daemon::ManagedService::NewStub(stubs->channel);
    stubs->control = singbox_desktop::ControlService::NewStub(stubs->channel);
    m_stubs = std::move(stubs);
    co_return;
}

const DaemonChannelStubs& SingboxDesktop::stubs() const
{
    if (!m_stubs) {
        throw StateError(notInitializedMessage);
    }
    return *m_stubs;
}

QCoro::Task<ServiceState> SingboxDesktop::getServiceState()
{
    if (!m_stubs) {
        co_return ServiceState::stopped;
    }
    Completion<ServiceState> result;
    auto control = std::make_shared<std::shared_ptr<StreamControl>>();
    auto started = m_stubs->started;
    StreamHandlers<daemon::ServiceStatus> handlers;
    handlers.onMessage = [result, control](const daemon::ServiceStatus& message) mutable {
        result.complete(stateFromStatus(message.status()));
        const auto stream = std::move(*control);  // the first message is the answer; the call ends here
        stream->cancel();
    };
    handlers.onEnd = [result, control](const std::optional<GrpcError>&) mutable {
        control->reset();
        result.complete(ServiceState::stopped);
    };
    *control = openStream<Empty, daemon::ServiceStatus>(
        m_bridge, Empty(),
        [started](grpc::ClientContext* context, const Empty* request, grpc::ClientReadReactor<daemon::ServiceStatus>* reactor) {
            started->async()->SubscribeServiceStatus(context, request, reactor);
        },
        std::move(handlers), m_environment.timings.stateQueryDeadline);
    co_return co_await result;
}

// What a subscription loop runs on.
struct LoopContext {
    GrpcBridge* bridge;
    TimerService* timers;
    std::chrono::milliseconds resubscribeDelay;
    std::function<std::shared_ptr<daemon::StartedService::Stub>()> stub;  // called only while the loop runs
};

namespace {

template <typename Request, typename Response>
using StartedStreamMethod =
    void (daemon::StartedService::Stub::async::*)(grpc::ClientContext*, const Request*, grpc::ClientReadReactor<Response>*);

// Follows one of the daemon's streams until the loop is stopped: subscribes, hands on every
// message, reports whether the call failed, waits and subscribes again. Without a stub the
// attempt counts as failed.
template <typename Request, typename Response>
QCoro::Task<> followForever(std::shared_ptr<FollowLoop> loop, LoopContext context, StartedStreamMethod<Request, Response> method,
                            std::function<void(const Response&)> onMessage, std::function<void(bool failed)> onEnd)
{
    while (!loop->stopped) {
        bool failed = true;
        if (std::shared_ptr<daemon::StartedService::Stub> stub = context.stub()) {
            const StreamStart<Request, Response> start = [stub, method](grpc::ClientContext* callContext, const Request* request,
                                                                        grpc::ClientReadReactor<Response>* reactor) {
                (stub->async()->*method)(callContext, request, reactor);
            };
            auto error = std::make_shared<std::optional<GrpcError>>();
            Completion<> ended = loop->wake = Completion<>();
            StreamHandlers<Response> handlers;
            handlers.onMessage = onMessage;
            handlers.onEnd = [ended, error](const std::optional<GrpcError>& end) mutable {
                *error = end;
                ended.complete();
            };
            loop->stream = openStream<Request, Response>(*context.bridge, Request(), start, std::move(handlers));
            co_await ended;
            loop->stream.reset();
            if (loop->stopped) {
                co_return;
            }
            failed = error->has_value();
        }
        onEnd(failed);
        Completion<> paused = loop->wake = Completion<>();
        loop->pause = context.timers->singleShot(context.resubscribeDelay, [paused]() mutable { paused.complete(); });
        co_await paused;
    }
}

}  // namespace

LoopContext SingboxDesktop::loopContext()
{
    return LoopContext{&m_bridge, m_environment.timers, m_environment.timings.resubscribeDelay,
                       [this] { return m_stubs ? m_stubs->started : nullptr; }};
}

std::shared_ptr<FollowLoop> SingboxDesktop::newLoop()
{
    return m_loops.emplace_back(std::make_shared<FollowLoop>());
}

void SingboxDesktop::startStatusLoop()
{
    if (m_statusLoopStarted) {
        return;
    }
    m_statusLoopStarted = true;
    auto onMessage = [this](const daemon::ServiceStatus& message) {
        // The fault goes out before the state it stopped: its listeners still see the session
        // that it ended (a connected session is interrupted, not failed to start).
        if (message.status() == daemon::ServiceStatus::FATAL && !message.errormessage().empty()) {
            m_faults.add(QString::fromStdString(message.errormessage()));
        }
        // The first message of a subscription goes out even when it repeats the last state: the
        // daemon may have moved on and back while nothing followed it (a session that started
        // and failed before the loop subscribed again).
        const ServiceState state = stateFromStatus(message.status());
        if (m_lastState != state || !m_stateFollowed) {
            m_lastState = state;
            m_serviceState.add(state);
        }
        m_stateFollowed = true;
    };
    auto onEnd = [this](bool failed) {
        m_stateFollowed = false;
        if (failed && m_lastState != ServiceState::stopped) {
            m_lastState = ServiceState::stopped;
            m_serviceState.add(ServiceState::stopped);
        }
    };
    spawn(followForever<Empty, daemon::ServiceStatus>(newLoop(), loopContext(),
                                                     &daemon::StartedService::Stub::async::SubscribeServiceStatus, onMessage, onEnd),
          QStringLiteral("SingboxDesktop.statusLoop"));
}

void SingboxDesktop::startTrafficLoop()
{
    if (m_trafficLoopStarted) {
        return;
    }
    m_trafficLoopStarted = true;
    auto onMessage = [this](const daemon::Status& message) { m_traffic.add(toTraffic(message)); };
    spawn(followForever<daemon::SubscribeStatusRequest, daemon::Status>(
              newLoop(), loopContext(), &daemon::StartedService::Stub::async::SubscribeStatus, onMessage, [](bool) {}),
          QStringLiteral("SingboxDesktop.trafficLoop"));
}

void SingboxDesktop::startGroupLoop()
{
    if (m_groupLoopStarted) {
        return;
    }
    m_groupLoopStarted = true;
    auto onMessage = [this](const daemon::Groups& message) { m_groups.add(toGroups(message)); };
    spawn(followForever<Empty, daemon::Groups>(newLoop(), loopContext(), &daemon::StartedService::Stub::async::SubscribeGroups,
                                              onMessage, [](bool) {}),
          QStringLiteral("SingboxDesktop.groupLoop"));
}

QCoro::Task<> SingboxDesktop::connect(SessionOptions options)
{
    auto control = stubs().control;
    singbox_desktop::StartServiceRequest request;
    request.set_configcontent(options.configContent.toStdString());
    singbox_desktop::StartOptions* start = request.mutable_options();
    start->set_systemproxyenabled(false);
    start->set_oomkillerenabled(false);
    start->set_oommemorylimit(0);
    start->set_disableipv6(false);
    start->set_networkmode(singbox_desktop::NETWORK_MODE_VPN);
    auto call = unaryCall<singbox_desktop::StartServiceRequest, Empty>(
        m_bridge, std::move(request),
        [control](grpc::ClientContext* context, const singbox_desktop::StartServiceRequest* req, Empty* resp,
                  std::function<void(grpc::Status)> done) { control->async()->StartService(context, req, resp, std::move(done)); },
        m_environment.timings.startServiceDeadline);
    co_await asPlatformError(dropResult(std::move(call)), QStringLiteral("CONNECT_FAILED"));
}

QCoro::Task<> SingboxDesktop::disconnect()
{
    auto managed = stubs().managed;
    auto call = unaryCall<Empty, Empty>(
        m_bridge, Empty(),
        [managed](grpc::ClientContext* context, const Empty* req, Empty* resp, std::function<void(grpc::Status)> done) {
            managed->async()->StopService(context, req, resp, std::move(done));
        },
        m_environment.timings.stopServiceDeadline);
    co_await asPlatformError(dropResult(std::move(call)), QStringLiteral("DISCONNECT_FAILED"));
}

QCoro::Task<> SingboxDesktop::checkConfig(QString content)
{
    if (!m_worker) {
        throw StateError(notInitializedMessage);
    }
    auto check = m_worker->checkConfig(std::move(content));
    co_await asPlatformError(std::move(check), QStringLiteral("INVALID_CONFIG"));
}

QCoro::Task<> SingboxDesktop::urlTest(QString groupTag)
{
    auto started = stubs().started;
    daemon::URLTestRequest request;
    request.set_outboundtag(groupTag.toStdString());
    auto call = unaryCall<daemon::URLTestRequest, Empty>(
        m_bridge, std::move(request),
        [started](grpc::ClientContext* context, const daemon::URLTestRequest* req, Empty* resp,
                  std::function<void(grpc::Status)> done) { started->async()->URLTest(context, req, resp, std::move(done)); },
        m_environment.timings.urlTestDeadline);
    co_await std::move(call);
}

QCoro::Task<> SingboxDesktop::selectOutbound(QString groupTag, QString outboundTag)
{
    auto started = stubs().started;
    daemon::SelectOutboundRequest request;
    request.set_grouptag(groupTag.toStdString());
    request.set_outboundtag(outboundTag.toStdString());
    auto call = unaryCall<daemon::SelectOutboundRequest, Empty>(
        m_bridge, std::move(request),
        [started](grpc::ClientContext* context, const daemon::SelectOutboundRequest* req, Empty* resp,
                  std::function<void(grpc::Status)> done) {
            started->async()->SelectOutbound(context, req, resp, std::move(done));
        },
        m_environment.timings.selectOutboundDeadline);
    co_await std::move(call);
}

QCoro::Task<> SingboxDesktop::closeAllConnections()
{
    auto started = stubs().started;
    auto call = unaryCall<Empty, Empty>(
        m_bridge, Empty(),
        [started](grpc::ClientContext* context, const Empty* req, Empty* resp, std::function<void(grpc::Status)> done) {
            started->async()->CloseAllConnections(context, req, resp, std::move(done));
        },
        m_environment.timings.closeConnectionsDeadline);
    co_await std::move(call);
}

QCoro::Task<std::optional<singbox_desktop::DaemonInfo>> SingboxDesktop::_daemonInfoOrNull()
{
    if (!m_stubs) {
        co_return std::nullopt;
    }
    auto control = m_stubs->control;
    auto call = unaryCall<Empty, singbox_desktop::DaemonInfo>(
        m_bridge, Empty(),
        [control](grpc::ClientContext* context, const Empty* req, singbox_desktop::DaemonInfo* resp,
                  std::function<void(grpc::Status)> done) { control->async()->GetDaemonInfo(context, req, resp, std::move(done)); },
        m_environment.timings.daemonInfoDeadline);
    try {
        co_return co_await std::move(call);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

bool SingboxDesktop::_isStaleInstall(const singbox_desktop::DaemonInfo& info) const
{
    const std::optional<DaemonFingerprint> bundled = m_manager ? m_manager->bundledFingerprint() : std::nullopt;
    if (!bundled) {
        return false;
    }
    if (info.executablesize() == 0 && info.executablemodtimeunix() == 0) {
        return true;
    }
    return info.executablesize() != bundled->size || info.executablemodtimeunix() != bundled->modTimeUnix;
}

QCoro::Task<bool> SingboxDesktop::_waitForDaemon()
{
    const int attempts = m_environment.timings.readinessAttempts;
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
    const DaemonServiceStatus status = co_await m_manager->probeService();
    bool elevated = false;
    if (status == DaemonServiceStatus::running) {
        const std::optional<singbox_desktop::DaemonInfo> info = co_await _daemonInfoOrNull();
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
        elevated = co_await m_manager->repairInstall();
    }
    if (!elevated) {
        co_return false;
    }
    co_return co_await _waitForDaemon();
}

}  // namespace tavix
