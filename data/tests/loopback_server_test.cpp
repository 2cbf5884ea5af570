// The real transport against a loopback HTTP(S) server: addresses as the server sees them, no
// redirects, and certificates checked against an extra CA that the test generates.
#include "data/src/repositories/source/remote/client/base/http_client_error.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/test_http_server.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "shared/testing/support/network_threads.h"
#include "shared/testing/support/qt_printers.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPromise>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// Waits for a call that is expected to fail and hands back its exception for inspection. Success
// is recorded as a non-fatal failure and a default RemoteException is returned, so the caller's
// own checks still run. Exceptions of other types pass through to the test.
RemoteException failureOf(QCoro::Task<QJsonValue> task)
{
    try {
        await(std::move(task));
    } catch (const RemoteException& e) {
        return e;
    }
    ADD_FAILURE() << "the call succeeded";
    return RemoteException();
}

TEST(LoopbackHttp, BaseWithPathQueryEncodingBodyAndNoRedirect)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    // Every path except /api/moved answers 200, including the redirect's target. A client that
    // followed the redirect would therefore succeed and be counted, instead of failing for some
    // other reason.
    server.setHandler([](const TestHttpRequest& request) {
        if (request.path() == "/api/moved") {
            TestHttpReply reply = TestHttpReply::text(302, "");
            reply.headers.append(qMakePair(QByteArray("Location"), QByteArray("/api/elsewhere")));
            return reply;
        }
        return TestHttpReply::json(200, QJsonObject{{"ok", true}});
    });
    // The client below is given no transport of its own; it uses the one installed here, so the
    // environment comes first and must outlive the calls.
    ScopedHttpEnvironment environment(std::make_shared<QtHttpTransport>(), nullptr);
    RestApiClient client({.baseUrl = server.baseUrl() + QStringLiteral("/api"), .useAppConfiguration = false});

    const QJsonValue reply = await(client.request<QJsonValue>(
        RestMethod::patch, QStringLiteral("/user/info"),
        {.body = QJsonObject{{"name", "x"}}, .queryParameters = {{QStringLiteral("q"), QStringLiteral("a+b c")}}}));
    EXPECT_EQ(reply.toObject().value("ok"), QJsonValue(true));
    ASSERT_EQ(server.requests().size(), 1);
    const TestHttpRequest& seen = server.requests().first();
    EXPECT_EQ(seen.method, "PATCH");
    // The base's /api stays in front although the request path starts with a slash. In the query
    // "a+b c" the plus becomes %2B, since a bare plus is often read as a space, and the space
    // becomes %20.
    EXPECT_EQ(seen.target, "/api/user/info?q=a%2Bb%20c");
    EXPECT_EQ(seen.json(), QJsonValue(QJsonObject{{"name", "x"}}));
    // Only the start is compared, which leaves room for a charset parameter. A missing header
    // turns into an empty string and fails the check.
    EXPECT_TRUE(seen.header("content-type").value_or("").startsWith("application/json"));

    const RemoteException moved = failureOf(client.request<QJsonValue>(RestMethod::get, QStringLiteral("/moved")));
    EXPECT_EQ(moved.httpErrorCode(), 302);
    EXPECT_EQ(server.countOf("/api/elsewhere"), 0);
}

TEST(LoopbackHttp, RefusedConnectionIsNetwork)
{
    // Listening once obtains a port number that was free. The server is gone at the end of the
    // block, so the later connection finds nobody there and is refused.
    quint16 port = 0;
    {
        TestHttpServer closed;
        ASSERT_TRUE(closed.listen());
        port = closed.port();
    }
    ScopedHttpEnvironment environment(std::make_shared<QtHttpTransport>(), nullptr);
    RestApiClient client({.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port), .useAppConfiguration = false});
    EXPECT_EQ(failureOf(client.request<QJsonValue>(RestMethod::get, QStringLiteral("/x"))).kind(), RemoteExceptionKind::network);
}

// The certificates are made once and shared by all tests of the suite, while each test gets its
// own server and so its own request counts.
class LoopbackHttps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certificates = TestCertificates::generate(); }
    static void TearDownTestSuite() { certificates.reset(); }
    void SetUp() override
    {
        // A fatal failure in SetUp() makes gtest skip the test body, so the tests can dereference
        // certificates without checking it again. The message copes with a null pointer too.
        ASSERT_TRUE(certificates && certificates->isValid()) << (certificates ? certificates->error().toStdString() : "");
        ASSERT_TRUE(server.listen(certificates));
    }

    static inline std::shared_ptr<TestCertificates> certificates;
    TestHttpServer server;
};

TEST_F(LoopbackHttps, TrustsTheExtraCa)
{
    ScopedHttpEnvironment environment(std::make_shared<QtHttpTransport>(QList<QSslCertificate>{certificates->caCertificate()}), nullptr);
    RestApiClient client({.baseUrl = server.baseUrl(), .useAppConfiguration = false});
    const QJsonValue reply = await(client.request<QJsonValue>(RestMethod::get, QStringLiteral("/ping")));
    // No handler is set, so this relies on the server's default reply being a JSON object.
    EXPECT_TRUE(reply.isObject());
    EXPECT_EQ(server.countOf("/ping"), 1);
}

TEST_F(LoopbackHttps, UnknownCaIsBadCertificateAndNothingIsSent)
{
    // The same call as in the previous test, but with no extra CA given to the transport. The
    // handshake fails before any HTTP is written, hence the zero count on the server.
    ScopedHttpEnvironment environment(std::make_shared<QtHttpTransport>(), nullptr);
    RestApiClient client({.baseUrl = server.baseUrl(), .useAppConfiguration = false});
    EXPECT_EQ(failureOf(client.request<QJsonValue>(RestMethod::get, QStringLiteral("/ping"))).kind(),
              RemoteExceptionKind::badCertificate);
    EXPECT_EQ(server.countOf("/ping"), 0);
}

TEST_F(LoopbackHttps, ExtraCaComesFromTheSetting)
{
    qputenv("TAVIX_EXTRA_CA_CERT", certificates->caCertificatePath().toUtf8());
    const auto fromSetting = QtHttpTransport::extraCaCertificatesFromSetting();
    // Unset before the first assertion: a fatal one returns at once and would leave the variable
    // set for the tests that follow.
    qunsetenv("TAVIX_EXTRA_CA_CERT");
    ASSERT_EQ(fromSetting.size(), 1);
    EXPECT_EQ(fromSetting.first(), certificates->caCertificate());
}

TEST_F(LoopbackHttps, RequestsStartedBeforeTheCertificatesAreReadLeaveOnceTheyAre)
{
    // A future that has started but not finished stands for certificates still being read, and
    // lets the test choose the moment they arrive.
    QPromise<QList<QSslCertificate>> read;
    read.start();
    auto transport = std::make_shared<QtHttpTransport>(read.future());
    ScopedHttpEnvironment environment(transport, nullptr);
    RestApiClient client({.baseUrl = server.baseUrl(), .useAppConfiguration = false});
    // A QCoro::Task begins running when it is created, so this request is already waiting for the
    // certificates before anyone awaits it.
    QCoro::Task<QJsonValue> request = client.request<QJsonValue>(RestMethod::get, QStringLiteral("/ping"));
    // A call dropped while it waits never leaves.
    RequestOptions dropped;
    dropped.baseUrl = server.baseUrl();
    dropped.path = QStringLiteral("/dropped");
    transport->start(dropped, {}).reset();
    // Gives anything that would leave too early a chance to do so before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.countOf("/ping"), 0);

    // The result is added before finish(), as a finished promise takes no more results. From here
    // the waiting request can go out, while the dropped one must still not appear.
    read.addResult(QList<QSslCertificate>{certificates->caCertificate()});
    read.finish();
    EXPECT_TRUE(await(std::move(request)).isObject());
    EXPECT_EQ(server.countOf("/ping"), 1);
    EXPECT_EQ(server.countOf("/dropped"), 0);
}

TEST_F(LoopbackHttps, ExtraCaReadInTheBackgroundIsOnlyHandedOutForItsFile)
{
    qputenv("TAVIX_EXTRA_CA_CERT", certificates->caCertificatePath().toUtf8());
    // Blocks until the read is over. The path comes from the environment, so the variable has to
    // be set before this call.
    QtHttpTransport::prepareInBackground().waitForFinished();
    EXPECT_EQ(QtHttpTransport::extraCaCertificatesFromSetting(), QList<QSslCertificate>{certificates->caCertificate()});
    // Another file named later is read as it is, not answered from what was read before.
    qputenv("TAVIX_EXTRA_CA_CERT", (certificates->caCertificatePath() + QStringLiteral(".missing")).toUtf8());
    // A file that is not there gives an empty list, not an exception, and so does an unset
    // variable below.
    EXPECT_TRUE(QtHttpTransport::extraCaCertificatesFromSetting().isEmpty());
    qunsetenv("TAVIX_EXTRA_CA_CERT");
    EXPECT_TRUE(QtHttpTransport::extraCaCertificatesFromSetting().isEmpty());
}

}  // namespace

// Closed while something still holds it (the program's end): a call in flight, or one waiting
// for the certificates, ends as cancelled; a later one fails at once without reaching the server;
// the network manager's thread is gone.
TEST_F(LoopbackHttps, ClosingEndsItsCallsAndItsNetworkThreadWhoeverHoldsIt)
{
    server.setHandler([](const TestHttpRequest&) {
        // Four bytes against a promised 1000 leave the response incomplete, so the call is still
        // pending when close() comes.
        TestHttpReply reply = TestHttpReply::text(200, "part");
        reply.contentLength = 1000;  // the rest never comes
        return reply;
    });
    QPromise<QList<QSslCertificate>> neverRead;
    neverRead.start();
    struct Case {
        const char* name;
        std::shared_ptr<QtHttpTransport> transport;
        int reachesServer;
    };
    // The array holds on to both transports until the test ends. Their calls and threads must
    // therefore end through close() and not through destruction.
    const Case cases[] = {
        {"in flight", std::make_shared<QtHttpTransport>(QList<QSslCertificate>{certificates->caCertificate()}), 1},
        {"before its certificates", std::make_shared<QtHttpTransport>(neverRead.future()), 0},
    };
    // Never advanced, so no timeout running on it can end a call in place of close().
    FakeTimerService frozen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        HttpClient client({.baseUrl = server.baseUrl()}, c.transport, frozen);
        const auto slow = [&client]() { return client.fetch(client.compose(QStringLiteral("GET"), QStringLiteral("/slow"))); };
        Started<HttpResponse> pending(slow());
        // For the row that expects 0 this is true at once; the event pass and the done() check
        // after it are what show that the call is really waiting.
        ASSERT_TRUE(QTest::qWaitFor([&]() { return server.countOf("/slow") == c.reachesServer; }));
        QCoreApplication::processEvents();
        ASSERT_FALSE(pending.done());
        if (c.reachesServer > 0) {
            EXPECT_GT(networkManagerThreads(), 0);
        }

        c.transport->close();
        Started<HttpResponse> later(slow());
        for (const Started<HttpResponse>* call : {&pending, &later}) {
            // Events are not processed after close(), so both calls must have ended synchronously:
            // the pending one inside close(), the later one as soon as it was started.
            ASSERT_TRUE(call->done());
            try {
                std::rethrow_exception(call->failure());
            } catch (const HttpClientError& e) {
                EXPECT_EQ(e.type(), HttpClientErrorType::cancel);
            } catch (...) {
                ADD_FAILURE() << "not a client error";
            }
        }
        // Unlike the calls, the thread may take a moment to stop, so this one is waited for.
        EXPECT_TRUE(QTest::qWaitFor([]() { return networkManagerThreads() == 0; }));
    }
    // Certificates that arrive after close() must not revive the waiting call. The server's list
    // was cleared at the start of the second round, so the count below covers that round and this
    // late arrival.
    neverRead.addResult(QList<QSslCertificate>{certificates->caCertificate()});
    neverRead.finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.countOf("/slow"), 0);
}
