#pragma once
#include <QList>
#include <QTcpServer>

#include <memory>
#include <vector>

namespace tavix::standin {

// Loopback ports that the subscription documents' outbounds point at: each accepts a TCP
// connection and closes it, so an engine's URL test through them measures a delay instead of
// timing out on an address that leads nowhere.
class OutboundTargets {
public:
    // Throws std::runtime_error when a port cannot be opened.
    void start(int count);
    const QList<quint16>& ports() const { return m_ports; }

private:
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    QList<quint16> m_ports;
};

}  // namespace tavix::standin
