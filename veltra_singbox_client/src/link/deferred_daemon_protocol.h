#pragma once

#include "veltra_singbox_client/src/link/daemon_protocol.h"
#include "veltra_singbox_client/src/link/deferred_daemon_link.h"

namespace tavix {

// The daemon protocol as the program holds it before it needs the real one: its links open the
// real protocol's links once the daemon answers, and a configuration check loads it at once.
// It outlives every link it made.
class DeferredDaemonProtocol final : public DaemonProtocol {
public:
    explicit DeferredDaemonProtocol(DaemonProtocolSource real, DeferredDaemonLink::Probe probe = DeferredDaemonLink::accepts);

    std::unique_ptr<DaemonLink> connect(const QString& address, TimerService& timers) override;
    QCoro::Task<> checkConfig(QString address, QString content, TimerService& timers, std::chrono::milliseconds deadline) override;
    void setFailureReport(FailureReport report) override;

private:
    QCoro::Task<DaemonProtocol*> real();

    DaemonProtocolSource m_real;
    DeferredDaemonLink::Probe m_probe;
    FailureReport m_report;
};

}  // namespace tavix
