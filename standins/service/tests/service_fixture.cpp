/*
 * Starts a service on a temporary directory for each test and gives the tests an HTTPS client for
 * it. The request helpers all go through send(), which joins start(), where the request is built
 * and sent, with finish(), which waits and copies the reply into an HttpResult. A test that needs
 * a request in flight calls start() and finish() itself. get(), post() and call() address /api on
 * base 0, and control() addresses /control there.
 */
#include "service_fixture.h"

#include "shared/testing/support/async_test.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace tavix::standin::testing {

namespace {

// Copies all that the tests need, then schedules the reply for deletion. If no HTTP answer came,
// as with a refused connection, the status is 0 and error holds the reason.
QCoro::Task<HttpResult> collect(QNetworkReply* reply)
{
    if (!reply->isFinished()) {
        co_await qCoro(reply).waitForFinished();
    }
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.headers = reply->rawHeaderPairs();
    result.error = reply->error();
    reply->deleteLater();
    co_return result;
}

}  // namespace

// A body that is not a JSON object gives an empty object, so lookups in it yield defaults and do
// not crash.
QJsonObject HttpResult::json() const
{
    return QJsonDocument::fromJson(body).object();
}

QJsonArray HttpResult::array() const
{
    return QJsonDocument::fromJson(body).array();
}

// Header names are compared without regard to case. The first match wins, and a missing header
// gives an empty value.
QByteArray HttpResult::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

void ServiceTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    QString error;
    // Port 0 lets the system pick free ports, so the addresses are known only from the running
    // service. The low iteration count keeps password hashing, and with it each login, short.
    std::optional<ServiceOptions> options = ServiceOptions::parse(
        {QStringLiteral("standin"), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
         m_dir->path(), QStringLiteral("--seed"), QStringLiteral("demo"), QStringLiteral("--pbkdf2-iterations"),
         QStringLiteral("1000")},
        &error);
    ASSERT_TRUE(options) << error.toStdString();
    m_service = std::make_unique<StandinService>(*options);
    m_service->start();
    m_network = std::make_unique<QNetworkAccessManager>();
}

void ServiceTest::TearDown()
{
    // The client goes first, along with replies it still owns, while the service is there. The
    // data directory is left for last: it is removed with the fixture, after the service has
    // stopped using it.
    m_network.reset();
    m_service.reset();
}

QString ServiceTest::origin(int base) const
{
    return m_service->origins().at(base);
}

QString ServiceTest::api(const QString& path, int base) const
{
    return origin(base) + QStringLiteral("/api") + path;
}

QNetworkReply* ServiceTest::start(const QByteArray& method, const QString& url, const QByteArray& body,
                                  const Headers& headers)
{
    QNetworkRequest request{QUrl(url)};
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the system's certificate authorities instead of adding to them, so a server
    // certificate from another issuer fails the handshake.
    tls.setCaCertificates(QSslCertificate::fromPath(m_service->caPath()));
    request.setSslConfiguration(tls);
    // A redirect comes back to the test as its own status and is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!body.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    return m_network->sendCustomRequest(request, method, body);
}

// Blocks until the reply is complete. The reply must not be used afterwards, because collect() has
// scheduled its deletion.
HttpResult ServiceTest::finish(QNetworkReply* reply)
{
    return tavix::testing::await(collect(reply));
}

HttpResult ServiceTest::send(const QByteArray& method, const QString& url, const QByteArray& body,
                             const Headers& headers)
{
    return finish(start(method, url, body, headers));
}

HttpResult ServiceTest::get(const QString& path, const QString& token, const Query& query, const Headers& headers)
{
    Headers all = headers;
    if (!token.isEmpty()) {
        all.push_back({"Authorization", "Bearer " + token.toUtf8()});
    }
    QByteArray encoded;
    for (const auto& [key, value] : query) {
        // The first item is led by a question mark and later ones by an ampersand: page 2 and
        // max_results 10 give ?page=2&max_results=10.
        encoded += (encoded.isEmpty() ? "?" : "&") + QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return send("GET", api(path) + QString::fromLatin1(encoded), {}, all);
}

HttpResult ServiceTest::post(const QString& path, const QJsonObject& body, const QString& token, const Headers& headers)
{
    Headers all = headers;
    if (!token.isEmpty()) {
        all.push_back({"Authorization", "Bearer " + token.toUtf8()});
    }
    // An empty object still goes out as {}, so a POST made here has a body and a JSON content
    // type.
    return send("POST", api(path), QJsonDocument(body).toJson(QJsonDocument::Compact), all);
}

HttpResult ServiceTest::call(const QByteArray& method, const QString& path, const QString& token, const QByteArray& body)
{
    return send(method, api(path), body, {{"Authorization", "Bearer " + token.toUtf8()}});
}

HttpResult ServiceTest::control(const QByteArray& method, const QString& path, const QJsonObject& body)
{
    // Unlike post(), an empty object means no body at all, which suits GET and DELETE. No token is
    // sent.
    return send(method, origin() + QStringLiteral("/control") + path,
                body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString ServiceTest::login(const QString& username)
{
    const HttpResult reply = post(QStringLiteral("/auth/login"),
                                  {{QStringLiteral("username"), username}, {QStringLiteral("password"), password()}});
    // A failed login is recorded but does not stop the test; the caller then goes on with whatever
    // token the reply held, possibly none.
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    return reply.json().value(QStringLiteral("token")).toString();
}

QString ServiceTest::demoUser()
{
    return QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
}

QString ServiceTest::otherUser()
{
    return DemoSeeder::otherUsername();
}

QString ServiceTest::password()
{
    return QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
}

}  // namespace tavix::standin::testing
