/*
 * Adapts Qt's HTTP server to the service: a request is copied into an ApiRequest and passed with
 * its responder to one handler. start() has to succeed first, since it sets up TLS and the origin
 * that requests carry.
 */
#include "standins/service/src/core/service_http_server.h"

#include <QHttpServerRequest>
#include <QMetaEnum>

namespace tavix::standin {

ServiceHttpServer::ServiceHttpServer(int base, Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), m_base(base), m_handler(std::move(handler))
{
}

quint16 ServiceHttpServer::start(const QHostAddress& address, quint16 port, const QSslConfiguration& tls,
                                 const QString& host)
{
    // Set before listen(), so that the first connection already uses TLS.
    sslSetup(tls);
    const quint16 bound = listen(address, port);
    if (bound != 0) {
        // Built from the bound port, as a requested port of 0 lets the system choose.
        m_origin = QStringLiteral("https://%1:%2").arg(host).arg(bound);
    }
    return bound;
}

bool ServiceHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    ApiRequest api;
    api.base = m_base;
    api.origin = m_origin;
    // The enum key reads "Get", while RouteTable compares methods with case; upper case gives
    // "GET".
    api.method = QString::fromLatin1(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                         static_cast<int>(request.method())))
                     .toUpper();
    api.path = request.url().path();
    // Form-style '+' means a blank, as in every common server; a literal plus arrives as %2B.
    api.query = QUrlQuery(request.url().query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QLatin1String("%20")));
    for (const auto& [name, value] : request.headers()) {
        api.headers.insert(name.toLower(), value);
    }
    api.body = request.body();
    api.remote = request.remoteAddress();
    m_handler(api, makeResponder(request, socket));
    // True tells the base class that the request is taken, even when the handler kept the
    // responder to answer later.
    return true;
}

void ServiceHttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
    // handleRequest takes every request.
}

}  // namespace tavix::standin
