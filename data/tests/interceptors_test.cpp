// The VPN call timing on the fake clock, and the pretty log writing no secret.
#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/refresh_token_repository_impl.h"
#include "data/src/repositories/source/remote/client/base/secret_masker.h"
#include "data/src/repositories/source/remote/client/refresh_token_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/user_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/vpn_app_server_api_client.h"
#include "data/src/repositories/source/remote/middleware/access_token_interceptor.h"
#include "data/src/repositories/source/remote/middleware/connectivity_interceptor.h"
#include "data/src/repositories/source/remote/middleware/pretty_log_interceptor.h"
#include "data/src/repositories/source/remote/middleware/update_token_interceptor.h"
#include "data/src/repositories/source/remote/middleware/vpn_http_diagnostic_interceptor.h"
#include "data/src/repositories/source/remote/refresh_token_remote_data_source.h"
#include "shared/testing/support/async_test.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/settle.h"
#include "data/testing/temp_preferences.h"

#include "domain/src/events/http_diagnostic_sink.h"
#include "shared/log/log.h"
#include "shared/log/log_buffer.h"
#include "shared/testing/support/fake_connectivity_checker.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tavix;
using namespace tavix::testing;

namespace {

// One call made to the sink. A call that got no reply has an error and no status, while a refused
// one carries both, so the two optionals let a test tell these cases apart.
struct Record {
    qint64 durationMs;
    std::optional<QString> error;
    QString name;
    std::optional<int> status;
};

class RecordingSink final : public HttpDiagnosticSink {
public:
    QList<Record> records;
    // Makes record throw after it has stored its entry, for the case where the sink itself breaks.
    bool fail = false;
    void record(qint64 durationMs, const std::optional<QString>& error, const QString& name, std::optional<int> status) override
    {
        records << Record{durationMs, error, name, status};
        if (fail) {
            throw std::runtime_error("sink failed");
        }
    }
};

// Members are built in declaration order, and the repository initialiser reads preferences.prefs,
// so preferences must stay above it. Clients from vpn() are handed http.timers, so tests declare
// the Stack before any client and it is destroyed after them.
struct Stack {
    ScriptedHttp http;
    TempPreferences preferences;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<RefreshTokenRepositoryImpl> repository = std::make_shared<RefreshTokenRepositoryImpl>(
        preferences.prefs, std::make_shared<RefreshTokenRemoteDataSource>(
                               std::make_shared<RefreshTokenAppServerApiClient>(nullptr, nullptr, Flavor::production)));

    // Builds a new client with new interceptors on every call, but over the same preferences,
    // repository, sink and timers. A token saved through preferences.prefs is therefore the one
    // the client sends, and a refresh through the repository reaches the replayed request.
    std::shared_ptr<VPNAppServerApiClient> vpn(Flavor flavor = Flavor::production)
    {
        return std::make_shared<VPNAppServerApiClient>(
            nullptr, nullptr, std::make_shared<AccessTokenInterceptor>(preferences.prefs),
            std::make_shared<UpdateTokenInterceptor>(preferences.prefs, repository),
            std::make_shared<VpnHttpDiagnosticInterceptor>(sink, http.timers), flavor);
    }

    // Starts a request and lets it run as far as it can without the test moving the clock. The
    // result of settle is dropped on purpose, because a delayed or hanging reply is still pending
    // here; the caller advances the timers and then looks at the returned call.
    Started<QJsonValue> call(RestApiClient& client, RestMethod method, const QString& path, RequestArgs args = {})
    {
        Started<QJsonValue> started(client.request<QJsonValue>(method, path, args));
        settle(http.timers, [&]() { return started.done(); }, 3);
        return started;
    }
};

TEST(VpnHttpDiagnostic, TimesTheThreeControlCalls)
{
    Stack stack;
    auto vpn = stack.vpn();
    // The stop call never gets a reply, so only a timeout can end it. Every other path answers 200
    // after 120 ms of fake time.
    stack.http.transport->setHandler([](const RequestOptions& options) {
        if (options.path == QLatin1String("/network/stop")) {
            ScriptedReply hang;
            hang.hang = true;
            return hang;
        }
        return ScriptedReply::json(200, QJsonObject{}).after(120ms);
    });

    auto status = stack.call(*vpn, RestMethod::get, QStringLiteral("/system/status"));
    // Moves the clock by exactly the reply delay, so the recorded duration must be 120. Any time
    // spent inside call() would show up as a larger number.
    stack.http.timers.advance(120ms);
    ASSERT_TRUE(status.done() && !status.failed());
    ASSERT_EQ(stack.sink->records.size(), 1);
    // The recorded name is the method plus the path with its /api prefix, although the request was
    // made with /system/status alone.
    EXPECT_EQ(stack.sink->records[0].name, QStringLiteral("GET /api/system/status"));
    EXPECT_EQ(stack.sink->records[0].durationMs, 120);
    EXPECT_EQ(stack.sink->records[0].status, 200);
    EXPECT_FALSE(stack.sink->records[0].error);

    auto stop = stack.call(*vpn, RestMethod::post, QStringLiteral("/network/stop"), {.body = QJsonObject{}});
    // Goes past the receive timeout. With no reply there is no status to record, only the error
    // name.
    stack.http.timers.advance(90s);
    ASSERT_TRUE(stop.failed());
    ASSERT_EQ(stack.sink->records.size(), 2);
    EXPECT_EQ(stack.sink->records[1].name, QStringLiteral("POST /api/network/stop"));
    EXPECT_EQ(stack.sink->records[1].error, QStringLiteral("receiveTimeout"));
    EXPECT_FALSE(stack.sink->records[1].status);

    // The reply comes within the second, yet the count stays at 2, so this path is left out by its
    // name and not because it is unfinished.
    auto speed = stack.call(*vpn, RestMethod::post, QStringLiteral("/network/test_speed"), {.body = QJsonObject{}});
    stack.http.timers.advance(1s);
    EXPECT_EQ(stack.sink->records.size(), 2) << "other calls are not timed";

    // The sink now throws from inside the interceptor's recording step. The request must still end
    // with its 200 reply.
    stack.sink->fail = true;
    auto failingSink = stack.call(*vpn, RestMethod::get, QStringLiteral("/system/status"));
    stack.http.timers.advance(1s);
    EXPECT_TRUE(failingSink.done() && !failingSink.failed()) << "a sink failure never fails the call";
}

TEST(VpnHttpDiagnostic, ReplayAfterRefreshRecordsTwice)
{
    Stack stack;
    await(stack.preferences.prefs->saveAccessToken(QStringLiteral("A")));
    // The server accepts only token B. The first send carries the stored A and gets 401, the
    // refresh hands out B, and the replay with B gets 200.
    stack.http.transport->setHandler([](const RequestOptions& options) {
        if (options.path == QLatin1String("/auth/refresh")) {
            return ScriptedReply::json(200, QJsonObject{{"token", "B"}});
        }
        return options.header(QStringLiteral("Authorization")) == QStringLiteral("Bearer B")
            ? ScriptedReply::json(200, QJsonObject{})
            : ScriptedReply::json(401, QJsonObject{{"message", "expired"}});
    });
    auto vpn = stack.vpn();
    Started<QJsonValue> start(vpn->request<QJsonValue>(RestMethod::post, QStringLiteral("/network/start"), {.body = QJsonObject{}}));
    ASSERT_TRUE(settle(stack.http.timers, [&]() { return start.done(); }));
    ASSERT_FALSE(start.failed());
    // One record for each send of the same request: 401 with badResponse, then 200 with no error.
    // The refresh call itself adds none, since its client was built without the sink.
    ASSERT_EQ(stack.sink->records.size(), 2);
    EXPECT_EQ(stack.sink->records[0].status, 401);
    EXPECT_EQ(stack.sink->records[0].error, QStringLiteral("badResponse"));
    EXPECT_EQ(stack.sink->records[1].status, 200);
    EXPECT_FALSE(stack.sink->records[1].error);
}

TEST(PrettyLog, MasksTokensAndPasswordsInEveryEntry)
{
    Stack stack;
    Log::resetForTesting();
    // The buffer is a process-wide instance, so entries left by earlier tests would otherwise be
    // searched too.
    LogBuffer::instance().clear();
    QStringList debugOutput;
    // A Qt message handler is a plain function pointer, so the lambda can't capture the local
    // list. The static pointer gives it a way there and must point at a live list while the
    // handler is installed.
    static QStringList* captured = nullptr;
    captured = &debugOutput;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { *captured << text; });

    await(stack.preferences.prefs->saveAccessToken(QStringLiteral("stored-secret-token")));
    // Login succeeds and returns a token, and the other call fails with a token in its error body,
    // so both the reply and the error side of the log are exercised.
    stack.http.transport->setHandler([](const RequestOptions& options) {
        if (options.path == QLatin1String("/auth/login")) {
            return ScriptedReply::json(200, QJsonObject{{"token", "issued-secret-token"}, {"name", "n"}});
        }
        return ScriptedReply::json(400, QJsonObject{{"message", "bad"}, {"refresh_token", "echoed-secret"}});
    });
    auto user = std::make_shared<UserAppServerApiClient>(
        nullptr, nullptr, std::make_shared<AccessTokenInterceptor>(stack.preferences.prefs),
        std::make_shared<UpdateTokenInterceptor>(stack.preferences.prefs, stack.repository), Flavor::develop);
    auto login = stack.call(*user, RestMethod::post, QStringLiteral("/auth/login"),
                            {.body = QJsonObject{{"email", "a@b.c"}, {"password", "hunter2"}},
                             .queryParameters = {{QStringLiteral("api_token"), QStringLiteral("query-secret")}}});
    auto failed = stack.call(*user, RestMethod::put, QStringLiteral("/user/password"),
                             {.body = QJsonObject{{"old_password", "hunter3"}, {"new_password", "hunter4"}}});
    ASSERT_TRUE(login.done() && failed.done());
    qInstallMessageHandler(previous);

    QStringList written;
    for (const LogEntry& entry : LogBuffer::instance().snapshot()) {
        written << entry.formatted();
    }
    // Joins the buffered entries with the text sent to Qt's message handler, so a secret is found
    // whichever way it was written.
    written << debugOutput;
    const QString all = written.join(QLatin1Char('\n'));
    // These three checks prove that the request, the error and the mask were logged at all.
    // Without them an empty log would pass the search for secrets below.
    EXPECT_TRUE(all.contains(QStringLiteral("→ [POST]"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("✗ [400]"))) << all.toStdString();
    EXPECT_TRUE(all.contains(SecretMasker::mask));
    // Each secret travels by its own route: the stored token, the login reply, the error reply,
    // the login body, the two fields of the password change and the query string. A hit names the
    // route that leaked.
    for (const char* secret : {"stored-secret-token", "issued-secret-token", "echoed-secret", "hunter2", "hunter3", "hunter4",
                               "query-secret"}) {
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
    }
    Log::resetForTesting();
}

TEST(PrettyLog, PrettyIndentsByTwo)
{
    EXPECT_EQ(PrettyLogInterceptor::_pretty(std::nullopt), QStringLiteral("null"));
    // The value is a string whose text is itself JSON. The text is parsed and laid out again on
    // five lines, indented by 0, 2, 4, 2 and 0 spaces.
    EXPECT_EQ(PrettyLogInterceptor::_pretty(QJsonValue(QStringLiteral("{\"a\":[1]}"))), QStringLiteral("{\n  \"a\": [\n    1\n  ]\n}"));
    // Text that doesn't parse as JSON is returned unchanged, without added quotes.
    EXPECT_EQ(PrettyLogInterceptor::_pretty(QJsonValue(QStringLiteral("plain text"))), QStringLiteral("plain text"));
    EXPECT_EQ(PrettyLogInterceptor::_pretty(QJsonValue(7)), QStringLiteral("7"));
}

}  // namespace

namespace {

TEST(ConnectivityGuard, OfflineIsNoInternetWithoutNetworkAndAFailedCheckLetsTheRequestGo)
{
    ScriptedHttp http;
    auto checker = std::make_shared<tavix::testing::FakeConnectivityChecker>();
    RestApiClient client({.baseUrl = QStringLiteral("https://api.test"),
                          .interceptors = {std::make_shared<ConnectivityInterceptor>(checker)},
                          .useAppConfiguration = false});
    // Sends one GET and flushes the timers, so the call has finished by the time it is returned.
    const auto run = [&]() {
        Started<QJsonValue> call(client.request<QJsonValue>(RestMethod::get, QStringLiteral("/x")));
        http.timers.flush();
        return call;
    };

    checker->kinds = {ConnectivityKind::none};
    auto offline = run();
    ASSERT_TRUE(offline.failed());
    try {
        offline.rethrow();
    } catch (const RemoteException& e) {
        EXPECT_EQ(e.kind(), RemoteExceptionKind::noInternet);
    }
    checker->kinds = {};
    EXPECT_TRUE(run().failed()) << "an empty report is offline too";
    // Both offline attempts were refused before the transport saw them.
    EXPECT_TRUE(http.transport->requests().isEmpty());

    // The empty report from above is still set and would mean offline if it were read. A check
    // that throws must let the request through instead, so one request in total reaches the
    // transport.
    checker->throws = true;
    auto allowed = run();
    EXPECT_TRUE(allowed.done() && !allowed.failed());
    EXPECT_EQ(http.transport->requests().size(), 1);
}

}  // namespace
