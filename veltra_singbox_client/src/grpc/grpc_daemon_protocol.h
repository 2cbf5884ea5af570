#pragma once

#include "veltra_singbox_client/src/link/daemon_protocol.h"

namespace tavix {

// The daemon protocol over gRPC. Programs that link it use it directly; the application loads it
// as a module of its own on first use.
class GrpcDaemonProtocol final : public DaemonProtocol {
public:
    // The process's one protocol.
    static GrpcDaemonProtocol& instance();
    // A source that hands out instance() at once.
    static DaemonProtocolSource source();

    std::unique_ptr<DaemonLink> connect(const QString& address, TimerService& timers) override;
    QCoro::Task<> checkConfig(QString address, QString content, TimerService& timers,
                              std::chrono::milliseconds deadline) override;
    void setFailureReport(FailureReport report) override;
};

}  // namespace tavix
