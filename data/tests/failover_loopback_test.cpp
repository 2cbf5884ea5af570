// The API base failover end to end over real HTTPS on loopback: a REST client of a production
// base that refuses connections, a healthy base among the built-in ones, the endpoint client's
// pings and mirror downloads, all through the Qt transport with the test's extra CA.
#include "data/src/dev/dev_config.h"
#include "data/src/endpoints/api_failover_service.h"
#include "data/src/repositories/source/endpoint_repository_impl.h"
#include "data/src/repositories/source/preference/endpoint_local_data_source.h"
#include "data/src/repositories/source/remote/client/base/cancel_token.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/client/endpoint_server_api_client.h"
#include "data/src/repositories/source/remote/endpoint_api_service.h"
#include "data/src/repositories/source/remote/endpoint_remote_data_source.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/temp_preferences.h"
#include "data/testing/test_http_server.h"

#include "shared/errors/format_error.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tavix {
namespace {

using testing::await;
using testing::Started;
using testing::TestCertificates;
using testing::TestHttpReply;
using testing::TestHttpRequest;
using testing::TestHttpServer;

// Used on both sides: serve() answers the ping with it and build() hands it to EndpointApiService
// as the name to expect. The literal in the /plain/ping reply has to match it too, otherwise that
// case would be refused for its name and no longer test the content type.
const QString serviceName = QStringLiteral("tavix");

// The Qt transport, noting every exchange it starts ("METHOD address").
class RecordingTransport final : public HttpTransport {
public:
    explicit RecordingTransport(QList<QSslCertificate> extraCa) : m_inner(std::move(extraCa)) {}

    QStringList started;

    std::unique_ptr<TransportCall> start(const RequestOptions& options, TransportEvents events) override
    {
        // Noted before the inner transport runs, so an exchange that is refused is listed as well;
        // the tests count on seeing the attempt on deadBase.
        started << options.method + QLatin1Char(' ') + options.uriText();
        return m_inner.start(options, std::move(events));
    }

private:
    QtHttpTransport m_inner;
};

QString exchange(const char* method, const QString& url)
{
    return QLatin1String(method) + QLatin1Char(' ') + url;
}

// The callers pass a path without a host, so a client that followed the redirect would come back
// to this same server, where countOf() shows the extra request.
TestHttpReply redirectTo(const QByteArray& location)
{
    TestHttpReply reply = TestHttpReply::text(302, "");
    reply.headers.append({"Location", location});
    return reply;
}

// Matches whole paths; whatever is not listed falls through to the 404 at the end, which the
// /mirror/missing.json case relies on.
TestHttpReply serve(const TestHttpRequest& request)
{
    const QByteArray path = request.path();
    if (path == "/api/ping") {
        return TestHttpReply::json(200, QJsonObject{{"service", serviceName}});
    }
    if (path == "/api/items") {
        return TestHttpReply::json(200, QJsonObject{{"items", 3}});
    }
    if (path == "/other/ping") {
        return TestHttpReply::json(200, QJsonObject{{"service", "someone-else"}});
    }
    // The body is the expected JSON but goes out as text, so the content type alone decides this
    // case.
    if (path == "/plain/ping") {
        return TestHttpReply::text(200, R"({"service":"tavix"})");
    }
    if (path == "/moved/ping") {
        return redirectTo("/api/ping");
    }
    if (path == "/mirror/ok.json") {
        return TestHttpReply::text(200, R"({"key_id":"main"})");
    }
    if (path == "/mirror/exact.json") {
        return TestHttpReply::text(200, QByteArray(EndpointRemoteDataSource::maxManifestBytes, 'a'));
    }
    // One byte past the cap. Together with /mirror/exact.json it pins the limit as inclusive.
    if (path == "/mirror/over.json") {
        return TestHttpReply::text(200, QByteArray(EndpointRemoteDataSource::maxManifestBytes + 1, 'a'));
    }
    if (path == "/mirror/huge.json") {
        return TestHttpReply::text(200, QByteArray(8 * 1024 * 1024, 'a'));
    }
    if (path == "/mirror/moved.json") {
        return redirectTo("/mirror/ok.json");
    }
    if (path == "/unfinished") {
        TestHttpReply reply = TestHttpReply::text(200, QByteArray(70'000, 'a'));
        // Announces 10,485,760 bytes while the body holds 70,000, so the client goes on waiting
        // for the rest and the exchange stays open.
        reply.contentLength = 10 * 1024 * 1024;
        return reply;
    }
    return TestHttpReply::text(404, "not found");
}

class FailoverLoopback : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certificates = TestCertificates::generate(); }
    static void TearDownTestSuite() { certificates.reset(); }

    void SetUp() override
    {
        Log::setEnabled(false);
        // A fatal failure here skips the test body but not TearDown(), which copes because
        // resetting an empty optional does nothing.
        ASSERT_TRUE(certificates && certificates->isValid()) << (certificates ? certificates->error().toStdString() : "");
        // Bound before the short-lived server below, so the port that deadBase ends up naming
        // cannot be this one.
        ASSERT_TRUE(healthy.listen(certificates));
        healthy.setHandler(serve);
        {
            TestHttpServer stopped;  // its port refuses connections once it is gone
            ASSERT_TRUE(stopped.listen(certificates));
            deadBase = stopped.baseUrl() + QStringLiteral("/api");
        }
        healthyBase = healthy.baseUrl() + QStringLiteral("/api");
        // The generated CA is not in the system's store, so without it here the TLS handshake with
        // the healthy server would fail and the failover would find no base.
        transport = std::make_shared<RecordingTransport>(QList<QSslCertificate>{certificates->caCertificate()});
        // build() hands its clients no transport; this environment is what leads their exchanges
        // through the recording one, so it is set up before build() runs.
        environment.emplace(transport, &timers);
        build();
    }

    void TearDown() override
    {
        environment.reset();
        Log::resetForTesting();
    }

    // One process start over the current preferences.
    void build()
    {
        // A second call replaces every service made here, so what they remember survives through
        // the preferences alone. The server's counts and transport->started carry on across calls.
        endpointApi = std::make_shared<EndpointApiService>(std::make_shared<EndpointServerApiClient>(Flavor::production), timers, serviceName);
        auto remote = std::make_shared<EndpointRemoteDataSource>(EndpointTrustedKeys(), timers, endpointApi);
        local = std::make_shared<EndpointLocalDataSource>(prefs->prefs);
        auto devConfig = std::make_shared<DevConfig>(prefs->prefs, Flavor::production);
        auto catalog = std::make_shared<EndpointRepositoryImpl>(local, devConfig, remote, connectivity, timers,
                                                                EndpointBuiltIns{{}, healthy.baseUrl(), {}, Flavor::production});
        // The candidates are plain origins, while the tests expect current() to equal healthyBase,
        // which ends in /api. The production base, in contrast, is passed with its /api already in
        // place and must be the same one the REST client gets.
        failover = std::make_shared<ApiFailoverService>(catalog, local, remote, connectivity, deadBase, QStringList{healthy.baseUrl()});
        api = std::make_shared<RestApiClient>(RestApiClientOptions{.baseUrl = deadBase,
                                                                   .useAppConfiguration = true,
                                                                   .failoverService = failover,
                                                                   .devConfig = devConfig,
                                                                   .flavor = Flavor::production});
    }

    // Runs the event loop until the call ends and rethrows its failure, so a test that expects
    // success needs no separate check.
    QJsonValue getItems() { return await(api->request<QJsonValue>(RestMethod::get, QStringLiteral("/items"))); }

    static inline std::shared_ptr<TestCertificates> certificates;
    TestHttpServer healthy;
    QString deadBase;
    QString healthyBase;
    QtTimerService timers;
    std::shared_ptr<RecordingTransport> transport;
    std::optional<testing::ScopedHttpEnvironment> environment;
    std::unique_ptr<testing::TempPreferences> prefs = std::make_unique<testing::TempPreferences>();
    std::shared_ptr<testing::FakeConnectivityChecker> connectivity = std::make_shared<testing::FakeConnectivityChecker>();
    std::shared_ptr<EndpointApiService> endpointApi;
    std::shared_ptr<EndpointLocalDataSource> local;
    std::shared_ptr<ApiFailoverService> failover;
    std::shared_ptr<RestApiClient> api;
};

TEST_F(FailoverLoopback, AGetFailsOverToTheHealthyBaseAndLaterCallsGoStraightThere)
{
    // Handlers run in list order in each phase, so the first place lets the failover see a request
    // and its failure before the other interceptors do.
    ASSERT_EQ(api->chain().value(0), QStringLiteral("ApiFailoverInterceptor"));
    QSignalSpy changes(&failover->changes(), &ApiBaseChanges::changed);
    // The switch does not depend on this report, as the "no VPN report" case further down shows;
    // it decides whether the base found is stored.
    failover->updateVpnState(false);

    EXPECT_EQ(getItems().toObject().value("items"), QJsonValue(3));
    // The refused GET sets off the search, the ping confirms the candidate, and the same GET is
    // then sent again to the new base. The caller sees just the last result.
    EXPECT_EQ(transport->started, (QStringList{exchange("GET", deadBase + QStringLiteral("/items")),
                                               exchange("GET", healthyBase + QStringLiteral("/ping")),
                                               exchange("GET", healthyBase + QStringLiteral("/items"))}));
    EXPECT_EQ(failover->current(), healthyBase);
    // The signal may come after the request has finished, so the event loop gets up to five
    // seconds to deliver it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 1; }, 5000));
    EXPECT_EQ(changes.first().first().toString(), healthyBase);

    transport->started.clear();
    EXPECT_EQ(getItems().toObject().value("items"), QJsonValue(3));
    EXPECT_EQ(transport->started, QStringList{exchange("GET", healthyBase + QStringLiteral("/items"))}) << "no second search";
    EXPECT_EQ(healthy.countOf("/api/ping"), 1);
}

// The failed connection still starts a search, so the ping appears and the base changes, but the
// caller gets the network failure. Sending a POST a second time could carry out its effect twice,
// which is why it is left to the caller.
TEST_F(FailoverLoopback, APostFailingToConnectIsNotSentAgainButTheNextCallUsesTheNewBase)
{
    // Starts as a kind the test does not expect, so a POST that throws nothing cannot pass the
    // comparison below.
    RemoteExceptionKind kind = RemoteExceptionKind::unknown;
    try {
        await(api->request<QJsonValue>(RestMethod::post, QStringLiteral("/items"), {.body = QJsonObject{{"n", 1}}}));
        ADD_FAILURE() << "the POST succeeded";
    } catch (const RemoteException& e) {
        kind = e.kind();
    }
    EXPECT_EQ(kind, RemoteExceptionKind::network);
    EXPECT_EQ(transport->started, (QStringList{exchange("POST", deadBase + QStringLiteral("/items")),
                                               exchange("GET", healthyBase + QStringLiteral("/ping"))}));
    // Proves on the server's side that the POST did not reach the healthy base, whatever the
    // transport noted.
    EXPECT_EQ(healthy.countOf("/api/items"), 0);

    transport->started.clear();
    EXPECT_EQ(getItems().toObject().value("items"), QJsonValue(3));
    EXPECT_EQ(transport->started, QStringList{exchange("GET", healthyBase + QStringLiteral("/items"))});
}

TEST_F(FailoverLoopback, TheBaseFoundIsKeptForLaterRunsOnlyWhenTheVpnWasReportedOff)
{
    struct Case {
        const char* name;
        std::optional<bool> vpnActive;  // none: no report yet
        bool kept;
    };
    const Case cases[] = {
        {"VPN reported off", false, true},
        {"VPN reported on", true, false},
        {"no VPN report", std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Fresh preferences per case: the first case stores healthyBase, and the second would
        // otherwise start from it and need no failover.
        prefs = std::make_unique<testing::TempPreferences>();
        build();
        if (c.vpnActive) {
            failover->updateVpnState(*c.vpnActive);
        }
        EXPECT_EQ(getItems().toObject().value("items"), QJsonValue(3)) << c.name;
        EXPECT_EQ(failover->current(), healthyBase) << c.name;
        // A missing report counts like an active VPN here: the base is used for the running
        // process but not written down.
        EXPECT_EQ(local->lastApiEndpoint(), c.kept ? healthyBase : QString()) << c.name;

        // Reopening before build() makes the new services depend on what really reached the
        // storage.
        prefs->reopen();
        build();
        // Checked before any request is made, so the value comes from the stored base or, without
        // one, from the production base.
        EXPECT_EQ(failover->current(), c.kept ? healthyBase : deadBase) << c.name << ", after a restart";
    }
}

TEST_F(FailoverLoopback, OnlyAJsonPingAnswerWithOurServiceNameIsHealthy)
{
    struct Case {
        QString base;
        bool healthy;
    };
    const Case cases[] = {
        {healthyBase, true},
        {healthy.baseUrl() + QStringLiteral("/other"), false},
        {healthy.baseUrl() + QStringLiteral("/plain"), false},
        {healthy.baseUrl() + QStringLiteral("/moved"), false},
        {deadBase, false},
    };
    for (const auto& c : cases) {
        // A refused connection yields false and does not throw, which is why deadBase can sit in
        // the same table as the wrong answers.
        EXPECT_EQ(await(endpointApi->ping(c.base, std::make_shared<CancelToken>())), c.healthy) << c.base.toStdString();
    }
    // The single hit comes from the healthyBase case; following /moved/ping would have made it
    // two.
    EXPECT_EQ(healthy.countOf("/api/ping"), 1) << "the redirect is not followed";
}

TEST_F(FailoverLoopback, AMirrorYieldsNothingForARedirectAnOversizedBodyOrAnErrorStatus)
{
    struct Case {
        const char* path;
        std::optional<qsizetype> size;  // of the text received; none: nothing
    };
    // The body of ok.json, {"key_id":"main"}, is 17 bytes long. The two sizes around the cap show
    // that a body of exactly maxManifestBytes is delivered and one byte more yields nothing at
    // all, not a shortened text.
    const Case cases[] = {
        {"/mirror/ok.json", 17},
        {"/mirror/exact.json", EndpointRemoteDataSource::maxManifestBytes},
        {"/mirror/over.json", std::nullopt},
        {"/mirror/huge.json", std::nullopt},
        {"/mirror/moved.json", std::nullopt},
        {"/mirror/missing.json", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto text = await(endpointApi->download(QUrl(healthy.baseUrl() + QLatin1String(c.path))));
        EXPECT_EQ(text ? std::optional<qsizetype>(text->size()) : std::nullopt, c.size) << c.path;
    }
    EXPECT_EQ(healthy.countOf("/mirror/ok.json"), 1) << "the redirect is not followed";
}

TEST_F(FailoverLoopback, AReplyPastItsSizeCapFailsWhileStillArriving)
{
    // Virtual time that nobody moves: no time-out can end these exchanges, only the cap.
    testing::FakeTimerService frozen;
    // Built by hand with its own transport and the frozen timers, so it goes past the fixture's
    // environment and leaves transport->started untouched.
    HttpClient client({}, std::make_shared<QtHttpTransport>(QList<QSslCertificate>{certificates->caCertificate()}), frozen);
    const QString url = healthy.baseUrl() + QStringLiteral("/unfinished");
    auto token = std::make_shared<CancelToken>();
    RequestOptions uncapped = client.compose(QStringLiteral("GET"), url);
    uncapped.cancelToken = token;
    // Copied after the token is set, so both requests share it, and before the cap is added, so
    // that stays the one difference between them.
    RequestOptions capped = uncapped;
    capped.extra.insert(QtHttpTransport::maxResponseBytesKey, EndpointRemoteDataSource::maxManifestBytes);

    // The uncapped request is the control and starts first. If the capped one ends while this one
    // is open, the end of the reply cannot be the reason.
    Started<HttpResponse> open(client.fetch(uncapped));
    Started<HttpResponse> stopped(client.fetch(capped));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.done(); }, 10000));
    EXPECT_FALSE(open.done()) << "the same reply without a cap is still arriving";
    try {
        stopped.rethrow();
        ADD_FAILURE() << "the capped reply was delivered";
    } catch (const HttpClientError& error) {
        // The cap shows up as an unclassified client error; what went wrong is told by its cause,
        // a FormatError.
        EXPECT_EQ(error.type(), HttpClientErrorType::unknown);
        EXPECT_THROW(std::rethrow_exception(error.cause()), FormatError);
    }

    // Nothing else would end the uncapped exchange. Cancelling and waiting for it finishes the
    // call before the client and the timers it uses are destroyed.
    token->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.done(); }, 5000));
}

}  // namespace
}  // namespace tavix
