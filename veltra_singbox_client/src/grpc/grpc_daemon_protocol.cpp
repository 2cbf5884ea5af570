/*
 * Provides the process-wide protocol object that opens gRPC links and runs single configuration
 * checks. A link is returned at once and keeps its own channel, while a check makes a channel and
 * bridge that last for just that one call.
 */
#include "veltra_singbox_client/src/grpc/grpc_daemon_protocol.h"

#include "veltra_singbox_client/src/grpc/daemon_channel.h"
#include "veltra_singbox_client/src/grpc/grpc_bridge.h"
#include "veltra_singbox_client/src/grpc/grpc_daemon_link.h"

#include "singbox_desktop.grpc.pb.h"

namespace tavix {

namespace {

// Never suspends, so a caller gets the protocol without a trip through the event loop.
QCoro::Task<DaemonProtocol*> readyNow()
{
    co_return &GrpcDaemonProtocol::instance();
}

}  // namespace

GrpcDaemonProtocol& GrpcDaemonProtocol::instance()
{
    static GrpcDaemonProtocol protocol;
    return protocol;
}

DaemonProtocolSource GrpcDaemonProtocol::source()
{
    return [] { return readyNow(); };
}

std::unique_ptr<DaemonLink> GrpcDaemonProtocol::connect(const QString& address, TimerService& timers)
{
    return std::make_unique<GrpcDaemonLink>(address, timers);
}

QCoro::Task<> GrpcDaemonProtocol::checkConfig(QString address, QString content, TimerService& timers,
                                              std::chrono::milliseconds deadline)
{
    // The bridge lives in the coroutine's frame until the call is over. Address and content are
    // taken by value for the same reason; `timers` is a reference and must outlast the check.
    GrpcBridge bridge(timers);
    std::shared_ptr<grpc::Channel> channel = createDaemonChannel(address);
    auto stub = std::shared_ptr(singbox_desktop::ApplicationService::NewStub(channel));
    singbox_desktop::ConfigContent request;
    request.set_content(content.toStdString());
    auto call = unaryCall<singbox_desktop::ConfigContent, google::protobuf::Empty>(
        bridge, std::move(request),
        [stub](grpc::ClientContext* context, const singbox_desktop::ConfigContent* req, google::protobuf::Empty* resp,
               std::function<void(grpc::Status)> done) { stub->async()->CheckConfig(context, req, resp, std::move(done)); },
        deadline);
    co_await std::move(call);
}

void GrpcDaemonProtocol::setFailureReport(FailureReport report)
{
    // A static setter, so the report is not tied to a single link.
    GrpcBridge::setFailureReport(std::move(report));
}

}  // namespace tavix
