/*
 * A small HTTP/1.1 server on the loopback address, driven by the Qt event loop. accept() hooks up
 * each new socket, and readFrom() gathers its bytes in a buffer per socket until a whole request
 * is there, passes it to the handler and writes the reply. Connections stay open, so one socket
 * can carry many requests. Without a handler, each request gets status 200 and an empty JSON
 * object.
 */
#include "data/testing/test_http_server.h"

#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

namespace tavix::testing {

QByteArray TestHttpRequest::query() const
{
    // For "/a?x=1" this gives "x=1"; a target without a question mark gives an empty array.
    const qsizetype at = target.indexOf('?');
    return at < 0 ? QByteArray() : target.mid(at + 1);
}

std::optional<QByteArray> TestHttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        // Header names are case-insensitive in HTTP; when a header is repeated, the first one is
        // returned.
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

QJsonValue TestHttpRequest::json() const
{
    try {
        return JsonReader::parseValue(body);
    } catch (const std::exception&) {
        // Undefined rather than null, so a test can tell an unparsable body from a JSON null.
        return QJsonValue(QJsonValue::Undefined);
    }
}

TestHttpReply TestHttpReply::json(int status, const QJsonValue& body)
{
    return TestHttpReply{status, OrderedJson(body).toJson(), "application/json", {}, std::nullopt};
}

TestHttpReply TestHttpReply::text(int status, QByteArray body)
{
    return TestHttpReply{status, std::move(body), "text/plain", {}, std::nullopt};
}

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent) {}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::listen(std::shared_ptr<TestCertificates> certificates)
{
    m_certificates = std::move(certificates);
    // Passing no certificates selects plain HTTP, and baseUrl() picks its scheme by the same
    // pointer.
    if (m_certificates) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(m_certificates->serverCertificate());
        ssl.setPrivateKey(m_certificates->serverKey());
        // Clients are not asked for a certificate of their own.
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(ssl);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
    // Port 0 lets the system choose a free port, so servers in parallel tests don't collide;
    // port() gives the chosen one.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_certificates ? QStringLiteral("https") : QStringLiteral("http")).arg(port());
}

int TestHttpServer::countOf(const QByteArray& path) const
{
    int count = 0;
    for (const auto& request : m_requests) {
        count += request.path() == path ? 1 : 0;
    }
    return count;
}

void TestHttpServer::accept()
{
    // Several connections may be waiting when the signal is handled, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected would raise no further signal, and the
        // request would hang until more data came.
        if (socket->bytesAvailable() > 0) {
            readFrom(socket);
        }
    }
}

void TestHttpServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring part of a request or several at once. Each pass takes one complete
    // request off the front, and the loop ends when the rest is incomplete.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            return;
        }
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        TestHttpRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        // Stays 0 without a Content-Length header, so such a request has an empty body.
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
                length = value.toLongLong();
            }
        }
        // With a 50-byte head and a Content-Length of 10, the request needs 50 + 4 + 10 = 64
        // bytes. With 60 buffered, nothing is consumed, and the head is parsed again when more
        // data arrives.
        if (buffer.size() < headEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);

        // The handler runs before the request is recorded, so counts it reads cover earlier
        // requests only.
        const TestHttpReply reply = m_handler ? m_handler(request) : TestHttpReply::json(200, QJsonObject{});
        if (m_recording) {
            m_requests.append(request);
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        if (!reply.contentType.isEmpty()) {
            out += "Content-Type: " + reply.contentType + "\r\n";
        }
        for (const auto& [name, value] : reply.headers) {
            out += name + ": " + value + "\r\n";
        }
        // A reply may announce a length other than its body's: with 100 announced and 10 bytes
        // sent, the client keeps waiting for the other 90.
        out += "Content-Length: " + QByteArray::number(reply.contentLength.value_or(reply.body.size())) + "\r\n";
        out += "Connection: keep-alive\r\n\r\n";
        out += reply.body;
        socket->write(out);
    }
}

}  // namespace tavix::testing
