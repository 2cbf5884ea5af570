/*
 * Opens loopback ports that accept each connection and close it at once, recording the port
 * numbers.
 */
#include "standins/service/src/core/outbound_targets.h"

#include <QTcpSocket>

#include <stdexcept>

namespace tavix::standin {

void OutboundTargets::start(int count)
{
    for (int i = 0; i < count; ++i) {
        auto server = std::make_unique<QTcpServer>();
        // Port 0 lets the system choose a free port.
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error(("cannot open an outbound port: " + server->errorString()).toStdString());
        }
        QTcpServer* listener = server.get();
        QObject::connect(listener, &QTcpServer::newConnection, listener, [listener] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = listener->nextPendingConnection()) {
                // Connected before the disconnect, which may finish immediately.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                socket->disconnectFromHost();
            }
        });
        // Ports and servers are appended together, so their indexes match.
        m_ports.push_back(listener->serverPort());
        m_servers.push_back(std::move(server));
    }
}

}  // namespace tavix::standin
