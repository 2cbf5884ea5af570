#pragma once

#include "data/testing/test_certificates.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

namespace tavix::testing {

struct TestHttpRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray path() const { return target.split('?').first(); }
    QByteArray query() const;
    std::optional<QByteArray> header(const QByteArray& name) const;
    QJsonValue json() const;
};

struct TestHttpReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // Announced in Content-Length instead of the body's size; a larger value leaves the reply
    // unfinished, the connection open.
    std::optional<qsizetype> contentLength{};

    static TestHttpReply json(int status, const QJsonValue& body);
    static TestHttpReply text(int status, QByteArray body);
};

// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: keep-alive, Content-Length
// bodies, one handler for every request; HTTPS with certificates from TestCertificates.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<TestHttpReply(const TestHttpRequest&)>;

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Listens on a free port; with certificates it speaks HTTPS.
    bool listen(std::shared_ptr<TestCertificates> certificates = nullptr);
    QString baseUrl() const;  // "http(s)://127.0.0.1:<port>"
    quint16 port() const;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<TestHttpRequest>& requests() const { return m_requests; }
    int countOf(const QByteArray& path) const;
    void clearRequests() { m_requests.clear(); }
    // Stops keeping requests (benchmarks).
    void setRecording(bool on) { m_recording = on; }

private:
    void accept();
    void readFrom(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    std::shared_ptr<TestCertificates> m_certificates;
    Handler m_handler;
    QList<TestHttpRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    bool m_recording = true;
};

}  // namespace tavix::testing
