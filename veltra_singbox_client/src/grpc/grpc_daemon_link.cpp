/*
 * Carries the client's daemon calls over one gRPC channel and turns the generated protobuf
 * messages into the client's own types. Streams go through openStartedStream, which puts a
 * converter in front of the caller's message handler and passes the result to openStream. One-shot
 * calls build a request and give unaryCall a lambda that starts the stub's async method. Both
 * paths share the link's bridge and the stubs made in the constructor. Empty replies are dropped
 * by dropResult, while daemonInfo waits for its reply and converts it.
 */
#include "veltra_singbox_client/src/grpc/grpc_daemon_link.h"

#include "veltra_singbox_client/src/grpc/daemon_channel.h"

#include "daemon.grpc.pb.h"
#include "singbox_desktop.grpc.pb.h"

namespace tavix {

using google::protobuf::Empty;

// toStatus passes the wire enum on as a plain int, to be read against these constants, which are
// written by hand in a header free of generated types. If the proto renumbers a state, the build
// stops here instead of statuses being misread at run time.
static_assert(DaemonStatusMessage::idle == daemon::ServiceStatus::IDLE);
static_assert(DaemonStatusMessage::starting == daemon::ServiceStatus::STARTING);
static_assert(DaemonStatusMessage::started == daemon::ServiceStatus::STARTED);
static_assert(DaemonStatusMessage::stopping == daemon::ServiceStatus::STOPPING);
static_assert(DaemonStatusMessage::fatal == daemon::ServiceStatus::FATAL);

// Defined here so that the link's header needs only the name. The stubs are shared so that the
// lambda of a call can hold its own reference and does not depend on this struct still being
// there.
struct DaemonChannelStubs {
    std::shared_ptr<grpc::Channel> channel;
    std::shared_ptr<daemon::StartedService::Stub> started;
    std::shared_ptr<daemon::ManagedService::Stub> managed;
    std::shared_ptr<singbox_desktop::ControlService::Stub> control;
};

namespace {

// Points to a streaming method of the generated async stub, so one opener can serve every stream
// of the service whose request needs no fields filled.
template <typename Request, typename Response>
using StartedStreamMethod =
    void (daemon::StartedService::Stub::async::*)(grpc::ClientContext*, const Request*, grpc::ClientReadReactor<Response>*);

// Opens one of the started service's streams, handing each message on in the client's own terms.
template <typename Request, typename Response, typename Message>
std::shared_ptr<StreamControl> openStartedStream(GrpcBridge& bridge, std::shared_ptr<daemon::StartedService::Stub> stub,
                                                 StartedStreamMethod<Request, Response> method, StreamHandlers<Message> handlers,
                                                 Message (*convert)(const Response&),
                                                 std::optional<std::chrono::milliseconds> deadline = std::nullopt)
{
    // Captures the stub by value: whoever keeps this start function also keeps the stub alive,
    // even after the link has let go of its own reference.
    const StreamStart<Request, Response> start = [stub, method](grpc::ClientContext* context, const Request* request,
                                                                grpc::ClientReadReactor<Response>* reactor) {
        (stub->async()->*method)(context, request, reactor);
    };
    // Only the message handler needs wrapping, since it alone sees the wire type; onEnd moves over
    // unchanged.
    StreamHandlers<Response> wire;
    wire.onMessage = [onMessage = std::move(handlers.onMessage), convert](const Response& message) { onMessage(convert(message)); };
    wire.onEnd = std::move(handlers.onEnd);
    // The request is sent as constructed, with no field set. A missing deadline is handed on as
    // nullopt.
    return openStream<Request, Response>(bridge, Request(), start, std::move(wire), deadline);
}

// The cast keeps whatever number the daemon sent, so a state added later on its side arrives as an
// int that matches none of the five constants.
DaemonStatusMessage toStatus(const daemon::ServiceStatus& status)
{
    return DaemonStatusMessage{int(status.status()), QString::fromStdString(status.errormessage())};
}

// The values are placed by position: up, down, total up, total down. This order has to follow the
// field order of TrafficStats.
TrafficStats toTraffic(const daemon::Status& status)
{
    return TrafficStats{status.uplink(), status.downlink(), status.uplinktotal(), status.downlinktotal()};
}

// Builds the nested lists in message order. A group without items still gets an entry: two groups
// with three and zero items give a list of two, the second with an empty item list.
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

// Turns a call that answers with Empty into a task without a value. The call moves into this
// coroutine's frame and so lives until it is done; its exception passes through the co_await to
// the caller.
QCoro::Task<> dropResult(QCoro::Task<Empty> call)
{
    co_await std::move(call);
}

}  // namespace

GrpcDaemonLink::GrpcDaemonLink(const QString& address, TimerService& timers)
    : m_bridge(timers), m_stubs(std::make_unique<DaemonChannelStubs>())
{
    // The channel comes first because the three stubs are built on it.
    m_stubs->channel = createDaemonChannel(address);
    m_stubs->started = daemon::StartedService::NewStub(m_stubs->channel);
    m_stubs->managed = daemon::ManagedService::NewStub(m_stubs->channel);
    m_stubs->control = singbox_desktop::ControlService::NewStub(m_stubs->channel);
}

GrpcDaemonLink::~GrpcDaemonLink() = default;

std::shared_ptr<StreamControl> GrpcDaemonLink::subscribeServiceStatus(StreamHandlers<DaemonStatusMessage> handlers,
                                                                      std::optional<std::chrono::milliseconds> deadline)
{
    // SubscribeServiceStatus carries the service's state, whereas the similarly named
    // SubscribeStatus below carries the traffic counters.
    return openStartedStream<Empty, daemon::ServiceStatus, DaemonStatusMessage>(
        m_bridge, m_stubs->started, &daemon::StartedService::Stub::async::SubscribeServiceStatus, std::move(handlers), toStatus,
        deadline);
}

std::shared_ptr<StreamControl> GrpcDaemonLink::subscribeTraffic(StreamHandlers<TrafficStats> handlers)
{
    return openStartedStream<daemon::SubscribeStatusRequest, daemon::Status, TrafficStats>(
        m_bridge, m_stubs->started, &daemon::StartedService::Stub::async::SubscribeStatus, std::move(handlers), toTraffic);
}

std::shared_ptr<StreamControl> GrpcDaemonLink::subscribeGroups(StreamHandlers<QList<OutboundGroup>> handlers)
{
    return openStartedStream<Empty, daemon::Groups, QList<OutboundGroup>>(
        m_bridge, m_stubs->started, &daemon::StartedService::Stub::async::SubscribeGroups, std::move(handlers), toGroups);
}

// Not a coroutine itself: the request is filled before the function returns, so only the finished
// message travels on to unaryCall.
QCoro::Task<> GrpcDaemonLink::startService(QString configContent, std::chrono::milliseconds deadline)
{
    auto control = m_stubs->control;
    singbox_desktop::StartServiceRequest request;
    request.set_configcontent(configContent.toStdString());
    singbox_desktop::StartOptions* start = request.mutable_options();
    // These options are the same for every start; only the configuration text varies with the
    // caller.
    start->set_systemproxyenabled(false);
    start->set_oomkillerenabled(false);
    start->set_oommemorylimit(0);
    start->set_disableipv6(false);
    start->set_networkmode(singbox_desktop::NETWORK_MODE_VPN);
    // The std::function parameter selects the generated overload that reports through a callback
    // rather than through a reactor. The other one-shot calls rely on the same shape.
    return dropResult(unaryCall<singbox_desktop::StartServiceRequest, Empty>(
        m_bridge, std::move(request),
        [control](grpc::ClientContext* context, const singbox_desktop::StartServiceRequest* req, Empty* resp,
                  std::function<void(grpc::Status)> done) { control->async()->StartService(context, req, resp, std::move(done)); },
        deadline));
}

QCoro::Task<> GrpcDaemonLink::stopService(std::chrono::milliseconds deadline)
{
    // Stopping goes to the managed service, although starting goes to the control service.
    auto managed = m_stubs->managed;
    return dropResult(unaryCall<Empty, Empty>(
        m_bridge, Empty(),
        [managed](grpc::ClientContext* context, const Empty* req, Empty* resp, std::function<void(grpc::Status)> done) {
            managed->async()->StopService(context, req, resp, std::move(done));
        },
        deadline));
}

// The Empty reply says only that the call ended, not what was measured. Delays reach the client as
// the urltestdelay of group items, through subscribeGroups.
QCoro::Task<> GrpcDaemonLink::urlTest(QString outboundTag, std::chrono::milliseconds deadline)
{
    auto started = m_stubs->started;
    daemon::URLTestRequest request;
    request.set_outboundtag(outboundTag.toStdString());
    return dropResult(unaryCall<daemon::URLTestRequest, Empty>(
        m_bridge, std::move(request),
        [started](grpc::ClientContext* context, const daemon::URLTestRequest* req, Empty* resp,
                  std::function<void(grpc::Status)> done) { started->async()->URLTest(context, req, resp, std::move(done)); },
        deadline));
}

QCoro::Task<> GrpcDaemonLink::selectOutbound(QString groupTag, QString outboundTag, std::chrono::milliseconds deadline)
{
    auto started = m_stubs->started;
    daemon::SelectOutboundRequest request;
    // Both tags are plain strings, so swapping them would still compile: the group comes first,
    // then the member to select in it.
    request.set_grouptag(groupTag.toStdString());
    request.set_outboundtag(outboundTag.toStdString());
    return dropResult(unaryCall<daemon::SelectOutboundRequest, Empty>(
        m_bridge, std::move(request),
        [started](grpc::ClientContext* context, const daemon::SelectOutboundRequest* req, Empty* resp,
                  std::function<void(grpc::Status)> done) {
            started->async()->SelectOutbound(context, req, resp, std::move(done));
        },
        deadline));
}

QCoro::Task<> GrpcDaemonLink::closeAllConnections(std::chrono::milliseconds deadline)
{
    auto started = m_stubs->started;
    return dropResult(unaryCall<Empty, Empty>(
        m_bridge, Empty(),
        [started](grpc::ClientContext* context, const Empty* req, Empty* resp, std::function<void(grpc::Status)> done) {
            started->async()->CloseAllConnections(context, req, resp, std::move(done));
        },
        deadline));
}

// A coroutine, unlike the calls above, because the reply has to be at hand before it can be
// converted.
QCoro::Task<DaemonInfoMessage> GrpcDaemonLink::daemonInfo(std::chrono::milliseconds deadline)
{
    auto control = m_stubs->control;
    auto call = unaryCall<Empty, singbox_desktop::DaemonInfo>(
        m_bridge, Empty(),
        [control](grpc::ClientContext* context, const Empty* req, singbox_desktop::DaemonInfo* resp,
                  std::function<void(grpc::Status)> done) { control->async()->GetDaemonInfo(context, req, resp, std::move(done)); },
        deadline);
    const singbox_desktop::DaemonInfo info = co_await std::move(call);
    // Size first, then modification time. Both fields are qint64, so the compiler would not notice
    // a swap.
    co_return DaemonInfoMessage{info.executablesize(), info.executablemodtimeunix()};
}

}  // namespace tavix
