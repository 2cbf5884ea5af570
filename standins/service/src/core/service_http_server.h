#pragma once
#include "standins/service/src/core/api_request.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QSslConfiguration>
#include <functional>

namespace tavix::standin {

// One HTTPS listener (one base). Every request goes to the handler with its responder, so the
// handler may answer at once or keep the request open.
class ServiceHttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<void(const ApiRequest&, QHttpServerResponder&&)>;

    ServiceHttpServer(int base, Handler handler, QObject* parent = nullptr);

    // Listens on `address`:`port` (0 picks a free port); the port, or 0 on failure.
    quint16 start(const QHostAddress& address, quint16 port, const QSslConfiguration& tls, const QString& host);
    const QString& origin() const { return m_origin; }
    int base() const { return m_base; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    int m_base;
    Handler m_handler;
    QString m_origin;
};

}  // namespace tavix::standin
