/*
 * Declares the link that puts the DaemonLink calls on gRPC. They share one bridge, tied to the
 * given timers, and one set of stubs kept behind a pointer, so users of this header need no
 * generated service headers.
 */
#pragma once

#include "veltra_singbox_client/src/grpc/grpc_bridge.h"
#include "veltra_singbox_client/src/link/daemon_link.h"

#include <memory>

namespace tavix {

struct DaemonChannelStubs;

// The daemon's calls over one gRPC channel and its three service stubs.
class GrpcDaemonLink final : public DaemonLink {
public:
    GrpcDaemonLink(const QString& address, TimerService& timers);
    // Defaulted in the .cpp, where DaemonChannelStubs is complete; the unique_ptr could not delete
    // it from here.
    ~GrpcDaemonLink() override;

    std::shared_ptr<StreamControl> subscribeServiceStatus(StreamHandlers<DaemonStatusMessage> handlers,
                                                          std::optional<std::chrono::milliseconds> deadline) override;
    std::shared_ptr<StreamControl> subscribeTraffic(StreamHandlers<TrafficStats> handlers) override;
    std::shared_ptr<StreamControl> subscribeGroups(StreamHandlers<QList<OutboundGroup>> handlers) override;

    QCoro::Task<> startService(QString configContent, std::chrono::milliseconds deadline) override;
    QCoro::Task<> stopService(std::chrono::milliseconds deadline) override;
    QCoro::Task<> urlTest(QString outboundTag, std::chrono::milliseconds deadline) override;
    QCoro::Task<> selectOutbound(QString groupTag, QString outboundTag, std::chrono::milliseconds deadline) override;
    QCoro::Task<> closeAllConnections(std::chrono::milliseconds deadline) override;
    QCoro::Task<DaemonInfoMessage> daemonInfo(std::chrono::milliseconds deadline) override;

private:
    // Members are destroyed in reverse order, so the stubs are released before the bridge.
    GrpcBridge m_bridge;
    std::unique_ptr<DaemonChannelStubs> m_stubs;
};

}  // namespace tavix
