/*
 * Sends log batches and configuration queries through a RestApiClient whose transport is scripted,
 * so the tests see both the request that would leave and the value or exception that each reply
 * becomes. A test sets a handler on the fixture's transport, starts a task, lets finish() bring it
 * to its end on the fixture's timers, and only then reads the result and the recorded requests.
 * The handler has to be in place before the call starts. The end-to-end test puts a log repository
 * on top of the same transport and timers, to follow a stored record through a refused upload and
 * its repeat.
 */
#include "data/src/repositories/source/client_log_batch_builder.h"
#include "data/src/repositories/source/client_log_repository_impl.h"
#include "data/src/repositories/source/preference/client_log_identity_data_source.h"
#include "data/src/repositories/source/preference/client_log_local_data_source.h"
#include "data/src/repositories/source/remote/app_config_api_service.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/client_log_api_service.h"
#include "data/src/repositories/source/remote/client_log_remote_data_source.h"
#include "data/src/repositories/source/remote/client_log_request_exception.h"
#include "data/testing/fake_secure_store.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/settle.h"
#include "shared/json/json_reader.h"
#include "shared/testing/support/async_test.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavix;
using namespace tavix::testing;
using namespace std::chrono_literals;

namespace {

// One entry with fixed ids and times, so that assertions on the body can name exact values: the
// batch id b-1, and 7, which appears as "seq" in the JSON.
ClientLogBatchData sampleBatch()
{
    ClientLogBatchData batch;
    batch.id = QStringLiteral("b-1");
    batch.deviceId = QStringLiteral("d-1");
    batch.sentAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    batch.logs.push_back(ClientLogEntryData{7, QStringLiteral("2026-01-01T00:00:00.000Z"), QStringLiteral("s"),
                                            ClientLogLevelData::info, QStringLiteral("state"), QStringLiteral("n"),
                                            std::nullopt, std::nullopt});
    return batch;
}

class LogAndConfigApiTest : public ::testing::Test {
protected:
    // No transport is passed in, yet the requests show up in http.transport, so the http member
    // has to exist before a client is made. The URLs asserted below all start with this baseUrl.
    std::shared_ptr<RestApiClient> client()
    {
        return std::make_shared<RestApiClient>(
            RestApiClientOptions{.baseUrl = QStringLiteral("https://api.test/api"), .useAppConfiguration = false});
    }
    // Returns void because ASSERT_TRUE needs to return from the function it stands in. That return
    // leaves only this helper, and the calling test carries on.
    template <typename T>
    void finish(const Started<T>& task)
    {
        ASSERT_TRUE(settle(http.timers, [&] { return task.done(); }));
    }

    // Built anew for every test along with the fixture, so requests().first() is the first request
    // of the running test.
    ScriptedHttp http;
};

TEST_F(LogAndConfigApiTest, PostsTheBatchToAppLogs)
{
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::raw(202, "{\"accepted\":1}"); });
    ClientLogApiService service(client());
    Started<ClientLogResponseData> sent(service.send(sampleBatch()));
    finish(sent);
    ASSERT_FALSE(sent.failed());
    // The reply's body says accepted: 1, but the result must equal a default-constructed value; a
    // 202 with such a body counts as plain success.
    EXPECT_EQ(sent.value(), ClientLogResponseData{});
    const RequestOptions& request = http.transport->requests().first();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.uriText(), QStringLiteral("https://api.test/api/app/logs"));
    EXPECT_EQ(request.header(QStringLiteral("content-type")), QStringLiteral("application/json"));
    const QJsonObject body = request.body->toObject();
    EXPECT_EQ(body.value(QStringLiteral("id")).toString(), QStringLiteral("b-1"));
    EXPECT_EQ(body.value(QStringLiteral("logs")).toArray().first().toObject().value(QStringLiteral("seq")).toInt(), 7);
}

TEST_F(LogAndConfigApiTest, RefusalsCarryStatusAndRetryAfter)
{
    // An empty status or retryAfter means the exception must report none. requestFailure picks the
    // branch that has to catch: true for ClientLogRequestException, false for another
    // std::exception.
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<int> status;
        std::optional<qint64> retryAfter;
        bool requestFailure;
    };
    ScriptedReply tooMany = ScriptedReply::empty(429);
    tooMany.headers = {{"Retry-After", "120"}};
    // Retry-After may be a date as well as seconds. A date keeps the 429 status but yields no
    // number of seconds, while "120" above yields 120.
    ScriptedReply dated = ScriptedReply::empty(429);
    dated.headers = {{"retry-after", "Wed, 21 Oct 2026 07:28:00 GMT"}};
    // Two values for one header end in a different exception, so for this row only the exception's
    // type is checked; its empty status and retryAfter are never compared.
    ScriptedReply twice = ScriptedReply::empty(429);
    twice.headers = {{"retry-after", "5"}, {"retry-after", "6"}};
    const Case cases[] = {
        {"429 with seconds", tooMany, 429, 120, true},
        {"429 with a date", dated, 429, std::nullopt, true},
        {"503", ScriptedReply::text(503, "down"), 503, std::nullopt, true},
        {"no reply", ScriptedReply::failing(HttpClientErrorType::connectionError), std::nullopt, std::nullopt, true},
        {"two retry-after values", twice, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // The handler holds a reference to the row, which is fine because the array outlives every
        // call made in the loop and the next round replaces the handler.
        http.transport->setHandler([&c](const RequestOptions&) { return c.reply; });
        ClientLogApiService service(client());
        Started<ClientLogResponseData> sent(service.send(sampleBatch()));
        finish(sent);
        ASSERT_TRUE(sent.failed()) << c.name;
        try {
            sent.rethrow();
        } catch (const ClientLogRequestException& e) {
            EXPECT_TRUE(c.requestFailure) << c.name;
            EXPECT_EQ(e.statusCode(), c.status) << c.name;
            EXPECT_EQ(e.retryAfterSeconds(), c.retryAfter) << c.name;
        } catch (const std::exception&) {
            EXPECT_FALSE(c.requestFailure) << c.name;
        }
    }
}

// One record is appended, refused with 429 and a wait of 30 seconds, and sent again once the fake
// clock has moved that far.
TEST_F(LogAndConfigApiTest, UploadEndToEndDefersOnTooManyRequests)
{
    QTemporaryDir dir;
    // The lambda copies the path, but the folder itself lives as long as dir. Declared first, dir
    // is destroyed last, after the repository that works in it.
    auto local = std::make_shared<ClientLogLocalDataSource>(
        std::make_shared<ClientLogIdentityDataSource>(std::make_shared<FakeSecureStore>()), [d = dir.path()] { return d; });
    ClientLogRepositoryImpl repository(local, std::make_shared<ClientLogBatchBuilder>(http.timers),
                                       std::make_shared<ClientLogRemoteDataSource>(std::make_shared<ClientLogApiService>(client())),
                                       http.timers);
    const ClientLogRecord record{http.timers.now(), QStringLiteral("s"), ClientLogLevel::info, ClientLogType::state,
                                 QStringLiteral("launch"), std::nullopt, std::nullopt};
    ASSERT_TRUE(await(repository.append(record, 5242880, true)));
    ScriptedReply tooMany = ScriptedReply::empty(429);
    tooMany.headers = {{"retry-after", "30"}};
    http.transport->setHandler([&](const RequestOptions&) { return tooMany; });
    const ClientLogAppInfo app{ClientLogPlatform::windows, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};

    Started<Either<ClientLogSendResult>> first(repository.send(app, 262144, 500, ClientLogSendReason::launch));
    finish(first);
    // The outer value() is the task's result and the inner one the Either's success side: a 429 is
    // reported as an ordinary outcome, not as a failure.
    EXPECT_EQ(first.value().value(), ClientLogSendResult::deferred);
    // Moves the clock by exactly the announced 30 seconds, so the second send must already be
    // allowed at the boundary itself.
    http.timers.advance(30s);
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::empty(200); });
    Started<Either<ClientLogSendResult>> second(repository.send(app, 262144, 500, ClientLogSendReason::periodic));
    finish(second);
    EXPECT_EQ(second.value().value(), ClientLogSendResult::sent);
    // Two requests for two send() calls mean that the 429 was not repeated inside the first one.
    // The fatal check also guards at(1) below.
    ASSERT_EQ(http.transport->requests().size(), 2);
    EXPECT_EQ(http.transport->requests().at(0).body, http.transport->requests().at(1).body);  // re-sent unchanged
}

TEST_F(LogAndConfigApiTest, ConfigurationRequestAndItsFailures)
{
    struct Case {
        QByteArray body;
        std::optional<RemoteExceptionKind> kind;
    };
    // Every reply has status 200, so only the body decides. An unusable config_ttl_sec gives
    // network: 600.0 is refused although it equals 600, and so are a string and 0. A wrong type in
    // "logs", or an array at the root, gives invalidResponse instead.
    const Case cases[] = {
        {R"({"config_ttl_sec": 600, "links": {"site": "https://s"}})", std::nullopt},
        {R"({"config_ttl_sec": 600.0})", RemoteExceptionKind::network},
        {R"({"config_ttl_sec": "600"})", RemoteExceptionKind::network},
        {R"({"config_ttl_sec": 0})", RemoteExceptionKind::network},
        {R"({"config_ttl_sec": 600, "logs": {"enabled": "yes"}})", RemoteExceptionKind::invalidResponse},
        {R"([1])", RemoteExceptionKind::invalidResponse},
    };
    for (const Case& c : cases) {
        http.transport->setHandler([&c](const RequestOptions&) { return ScriptedReply::raw(200, c.body); });
        AppConfigApiService service(client());
        // The parameters appear in the URL in the order given here, and the qint64 is written as
        // plain 42; the check after the loop relies on both.
        Started<AppConfigData> fetched(service.fetchConfig({{QStringLiteral("platform"), QStringLiteral("windows")},
                                                            {QStringLiteral("build"), qint64(42)},
                                                            {QStringLiteral("lang"), QStringLiteral("en")}}));
        finish(fetched);
        if (!c.kind) {
            ASSERT_FALSE(fetched.failed()) << c.body.constData();
            EXPECT_EQ(fetched.value().links.site, QStringLiteral("https://s"));
            continue;
        }
        ASSERT_TRUE(fetched.failed()) << c.body.constData();
        try {
            fetched.rethrow();
        } catch (const RemoteException& e) {
            EXPECT_EQ(e.kind(), *c.kind) << c.body.constData();
        } catch (...) {
            // Without this branch a foreign exception would end the test without telling which
            // body caused it.
            ADD_FAILURE() << "not a RemoteException: " << c.body.constData();
        }
    }
    EXPECT_EQ(http.transport->requests().first().uriText(),
              QStringLiteral("https://api.test/api/app/config?platform=windows&build=42&lang=en"));
    EXPECT_EQ(http.transport->requests().first().method, QStringLiteral("GET"));
}

}  // namespace
