/*
 * Makes links that fetch the real protocol only when they need it, while a configuration check
 * fetches it right away. Both paths go through real(), which passes on the stored failure report
 * before anyone uses the protocol.
 */
#include "veltra_singbox_client/src/link/deferred_daemon_protocol.h"

namespace tavix {

DeferredDaemonProtocol::DeferredDaemonProtocol(DaemonProtocolSource real, DeferredDaemonLink::Probe probe)
    : m_real(std::move(real)), m_probe(std::move(probe))
{
}

std::unique_ptr<DaemonLink> DeferredDaemonProtocol::connect(const QString& address, TimerService& timers)
{
    return std::make_unique<DeferredDaemonLink>(address, timers, [this]() { return real(); }, m_probe);
}

QCoro::Task<> DeferredDaemonProtocol::checkConfig(QString address, QString content, TimerService& timers,
                                                  std::chrono::milliseconds deadline)
{
    DaemonProtocol* protocol = co_await real();
    co_await protocol->checkConfig(std::move(address), std::move(content), timers, deadline);
}

void DeferredDaemonProtocol::setFailureReport(FailureReport report)
{
    m_report = std::move(report);
}

QCoro::Task<DaemonProtocol*> DeferredDaemonProtocol::real()
{
    DaemonProtocol* protocol = co_await m_real();
    // The report is only stored when set, so one set after a fetch reaches the real protocol at
    // the next fetch.
    if (m_report) {
        protocol->setFailureReport(m_report);
    }
    co_return protocol;
}

}  // namespace tavix
