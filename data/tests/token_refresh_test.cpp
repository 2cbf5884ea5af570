// Access token, language and the one-per-old-token refresh with its single replay, on the scripted
// transport; the concurrent refresh also against a real loopback server.
#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/refresh_token_repository_impl.h"
#include "data/src/repositories/source/remote/client/auth_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/src/repositories/source/remote/client/refresh_token_app_server_api_client.h"
#include "data/src/repositories/source/remote/client/user_app_server_api_client.h"
#include "data/src/repositories/source/remote/middleware/access_token_interceptor.h"
#include "data/src/repositories/source/remote/middleware/update_token_interceptor.h"
#include "data/src/repositories/source/remote/refresh_token_remote_data_source.h"
#include "shared/testing/support/async_test.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/settle.h"
#include "data/testing/temp_preferences.h"
#include "data/testing/test_http_server.h"
#include "reported_errors.h"

#include "shared/testing/support/qt_printers.h"

#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// The header form of the tokens; the preferences hold the bare "A" and "B".
const QString bearerA = QStringLiteral("Bearer A");
const QString bearerB = QStringLiteral("Bearer B");

// The data layer of the refresh around one preferences store; clients are made on demand so
// each test picks the transport first.
struct TokenStack {
    // Must stay the first member: the initializer of devConfig and the constructor both use
    // preferences.prefs, and members are initialized in declaration order.
    TempPreferences preferences;
    std::shared_ptr<DevConfig> devConfig = std::make_shared<DevConfig>(preferences.prefs, Flavor::production);
    std::shared_ptr<RefreshTokenRepositoryImpl> repository;

    TokenStack()
    {
        // This client is given neither token interceptor, so a refresh request goes out without
        // the stored token and a 401 to it does not set off another refresh.
        auto refreshClient = std::make_shared<RefreshTokenAppServerApiClient>(nullptr, devConfig, Flavor::production);
        repository = std::make_shared<RefreshTokenRepositoryImpl>(
            preferences.prefs, std::make_shared<RefreshTokenRemoteDataSource>(refreshClient));
    }

    // Every call builds a client with interceptors of its own. What two clients have in common is
    // the preferences and the repository, so that is where a refresh shared between them has to be
    // coordinated.
    template <typename Client>
    std::shared_ptr<Client> client()
    {
        return std::make_shared<Client>(nullptr, devConfig, std::make_shared<AccessTokenInterceptor>(preferences.prefs),
                                        std::make_shared<UpdateTokenInterceptor>(preferences.prefs, repository),
                                        Flavor::production);
    }

    // Both helpers wait for the coroutine to end, so a test can store a token and then send a
    // request in plain order.
    void store(const QString& token) { await(preferences.prefs->saveAccessToken(token)); }
    QString stored() { return await(preferences.prefs->_readAuthString()); }
};

class TokenRefresh : public ::testing::Test {
protected:
    // Declared ahead of stack, whose constructor already builds the refresh client, so the
    // scripted transport is in place by then.
    ScriptedHttp http;
    ReportedErrors reports;
    TokenStack stack;
    // The handler reads this and the two members below when a request arrives, so a test may
    // change them between calls without setting a new handler.
    ScriptedReply refreshReply = ScriptedReply::json(200, QJsonObject{{"token", "B"}});
    QString acceptedToken = bearerB;
    // When false, a replayed request is refused even if it carries the accepted token.
    bool replayAccepted = true;

    void SetUp() override
    {
        http.transport->setHandler([this](const RequestOptions& options) {
            if (options.path == QLatin1String("/auth/refresh")) {
                return refreshReply;
            }
            // With "A" stored, the first send carries "Bearer A", which differs from "Bearer B",
            // and gets 401. After the refresh has returned "B" the replay matches and gets 200. If
            // replayAccepted is false, the retried mark in the replay's extra data turns that
            // answer into 401 again.
            const bool ok = options.header(QStringLiteral("Authorization")) == acceptedToken
                && (replayAccepted || !options.extra.value(UpdateTokenInterceptor::retriedKey).toBool());
            return ok ? ScriptedReply::json(200, QJsonObject{{"ok", true}})
                      : ScriptedReply::json(401, QJsonObject{{"message", "error.expired"}});
        });
    }

    // Starts the request without waiting for its end, so several can be under way before
    // settleAll() is called.
    Started<QJsonValue> get(RestApiClient& client, const QString& path = QStringLiteral("/user/info"), RequestArgs args = {})
    {
        return Started<QJsonValue>(client.request<QJsonValue>(RestMethod::get, path, args));
    }

    // Returns void because ASSERT_TRUE requires it. The calls are taken by reference, so the
    // condition looks at their current state each time, and the fold holds once all of them are
    // done.
    template <typename... Calls>
    void settleAll(Calls&... calls)
    {
        ASSERT_TRUE(settle(http.timers, [&]() { return (calls.done() && ...); }));
    }

    // Rethrows the stored error to catch it by type; an exception of another type passes through
    // to the test. A call that succeeded is recorded as a failure, and the default exception
    // returned then lets the test carry on to its own checks.
    static RemoteException failureOf(const Started<QJsonValue>& call)
    {
        try {
            call.rethrow();
        } catch (const RemoteException& e) {
            return e;
        }
        ADD_FAILURE() << "the call succeeded";
        return RemoteException();
    }

    // Keeps the order in which the transport recorded the requests, so for a replayed call first()
    // is the original and last() the replay.
    QList<RequestOptions> sentTo(const QString& path) const
    {
        QList<RequestOptions> found;
        for (const auto& request : http.transport->requests()) {
            if (request.path == path) {
                found << request;
            }
        }
        return found;
    }
};

TEST_F(TokenRefresh, SignedOutRequestsGoWithoutTokenOrAreCancelledWhenCarryingOne)
{
    auto user = stack.client<UserAppServerApiClient>();
    acceptedToken = QString();
    // This handler accepts whatever reaches it, so a failure in this test must have arisen before
    // the request was sent.
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::json(200, QJsonObject{}); });
    auto plain = get(*user);
    settleAll(plain);
    ASSERT_FALSE(plain.failed());
    EXPECT_FALSE(http.transport->requests().first().header(QStringLiteral("Authorization")));

    // The caller brings a token although none is stored. The request ends as a cancellation, and
    // the recorded count stays at 1, the plain request before it.
    auto carrying = get(*user, QStringLiteral("/user/info"), {.headers = {{QStringLiteral("Authorization"), bearerA}}});
    settleAll(carrying);
    EXPECT_EQ(failureOf(carrying).kind(), RemoteExceptionKind::cancellation);
    EXPECT_EQ(http.transport->requests().size(), 1) << "nothing went out";
}

TEST_F(TokenRefresh, TwoClientsWithTheSameExpiredTokenShareOneRefreshAndReplayOnce)
{
    stack.store(QStringLiteral("A"));
    auto user = stack.client<UserAppServerApiClient>();
    auto auth = stack.client<AuthAppServerApiClient>();
    // Both calls start before either is settled, so their 401 answers concern the same old token
    // and have to meet in one refresh.
    auto first = get(*user);
    auto second = get(*auth, QStringLiteral("/auth/me"));
    settleAll(first, second);

    ASSERT_FALSE(first.failed());
    ASSERT_FALSE(second.failed());
    const auto refreshes = sentTo(QStringLiteral("/auth/refresh"));
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(refreshes.first().body, QJsonValue(QJsonObject{{"token", "A"}}));
    EXPECT_FALSE(refreshes.first().header(QStringLiteral("Authorization"))) << "the refresh carries no token";
    // Two sends: the one refused with "A" and the replay with "B".
    EXPECT_EQ(sentTo(QStringLiteral("/user/info")).size(), 2);
    EXPECT_EQ(sentTo(QStringLiteral("/user/info")).last().header(QStringLiteral("Authorization")), bearerB);
    EXPECT_EQ(stack.stored(), QStringLiteral("B"));

    // A late caller with the old token takes the remembered new one instead of refreshing again.
    Started<Either<std::optional<QString>>> late(stack.repository->refreshToken(QStringLiteral("A")));
    settleAll(late);
    ASSERT_TRUE(late.value().has_value());
    EXPECT_EQ(*late.value(), QStringLiteral("B"));
    EXPECT_EQ(sentTo(QStringLiteral("/auth/refresh")).size(), 1);
}

TEST_F(TokenRefresh, ReplayAnsweredWith401AgainReachesTheCallerWithoutAnotherRefresh)
{
    stack.store(QStringLiteral("A"));
    // The refresh succeeds here and only the replay is refused. That gives two sends of the
    // request and one refresh; a second refresh would mean that the retried mark no longer ends
    // the cycle.
    replayAccepted = false;
    auto user = stack.client<UserAppServerApiClient>();
    auto call = get(*user);
    settleAll(call);
    const RemoteException e = failureOf(call);
    EXPECT_EQ(e.kind(), RemoteExceptionKind::serverDefined);
    EXPECT_EQ(e.httpErrorCode(), 401);
    EXPECT_EQ(sentTo(QStringLiteral("/auth/refresh")).size(), 1);
    EXPECT_EQ(sentTo(QStringLiteral("/user/info")).size(), 2);
}

TEST_F(TokenRefresh, RefusedRefreshMarksTheTokenUntilAnotherIsStored)
{
    stack.store(QStringLiteral("A"));
    // Here the refresh itself is refused. The caller gets refreshTokenFailed instead of the 401 of
    // its own request.
    refreshReply = ScriptedReply::json(401, QJsonObject{{"message", "error.token"}});
    auto user = stack.client<UserAppServerApiClient>();
    auto first = get(*user);
    settleAll(first);
    EXPECT_EQ(failureOf(first).kind(), RemoteExceptionKind::refreshTokenFailed);

    // Taken after the first failure, so an unchanged total shows that the second call sent neither
    // itself nor a refresh.
    const auto sentBefore = http.transport->requests().size();
    auto second = get(*user);
    settleAll(second);
    EXPECT_EQ(failureOf(second).kind(), RemoteExceptionKind::refreshTokenFailed);
    EXPECT_EQ(http.transport->requests().size(), sentBefore) << "refused at once, without network";

    // The refresh still answers 401, so the third call can succeed only by going out with "C"
    // directly.
    stack.store(QStringLiteral("C"));
    acceptedToken = QStringLiteral("Bearer C");
    auto third = get(*user);
    settleAll(third);
    EXPECT_FALSE(third.failed());
    EXPECT_EQ(http.transport->requests().last().header(QStringLiteral("Authorization")), QStringLiteral("Bearer C"));
}

TEST_F(TokenRefresh, RefreshFailuresReachTheCaller)
{
    struct Case {
        const char* name;
        ScriptedReply refresh;
        RemoteExceptionKind kind;
        // Empty when the refresh was answered with 200 but its body held no usable token: there is
        // no HTTP error code to pass on.
        std::optional<int> status;
        int reported;
    };
    // The last three cases look alike to the caller, invalidResponse without a status, but differ
    // in reports: a token of the wrong type gives two, an empty or absent one gives one.
    const QList<Case> cases{
        // Reports: the refresh request's own (status 500 or more, invalidResponse) and the caller's.
        {"server error", ScriptedReply::empty(503), RemoteExceptionKind::serverUndefined, 503, 2},
        {"empty token", ScriptedReply::json(200, QJsonObject{{"token", ""}}), RemoteExceptionKind::invalidResponse, std::nullopt, 1},
        {"no token", ScriptedReply::json(200, QJsonObject{}), RemoteExceptionKind::invalidResponse, std::nullopt, 1},
        {"token of the wrong type", ScriptedReply::json(200, QJsonObject{{"token", 5}}), RemoteExceptionKind::invalidResponse,
         std::nullopt, 2},
    };
    // Stored once for all cases. None of these failures may mark the token as refused, or the next
    // case would end with refreshTokenFailed instead of its own kind.
    stack.store(QStringLiteral("A"));
    for (const Case& c : cases) {
        // A collector for each case, so that the counts do not add up over the loop.
        ReportedErrors caseReports;
        refreshReply = c.refresh;
        auto user = stack.client<UserAppServerApiClient>();
        auto call = get(*user);
        settleAll(call);
        const RemoteException e = failureOf(call);
        EXPECT_EQ(e.kind(), c.kind) << c.name;
        EXPECT_EQ(e.httpErrorCode(), c.status) << c.name;
        EXPECT_EQ(caseReports.count(), c.reported) << c.name;
        EXPECT_FALSE(caseReports.reasons().join(QLatin1Char('\n')).contains(QStringLiteral("[RefreshToken]")))
            << c.name << ": the refresh's own failure is logged, not reported";
        EXPECT_EQ(stack.stored(), QStringLiteral("A")) << c.name;
    }
}

TEST_F(TokenRefresh, PublicRequestsAreNeverRefreshed)
{
    stack.store(QStringLiteral("A"));
    auto auth = stack.client<AuthAppServerApiClient>();
    // The handler answers 401 to this path whether or not "A" is sent, since only "Bearer B" is
    // accepted. A stored token is present, so the missing refresh is due to the request being
    // public.
    auto login = Started<QJsonValue>(auth->request<QJsonValue>(RestMethod::post, QStringLiteral("/auth/login"), {.body = QJsonObject{}}));
    settleAll(login);
    EXPECT_EQ(failureOf(login).httpErrorCode(), 401);
    EXPECT_TRUE(sentTo(QStringLiteral("/auth/refresh")).isEmpty());
}

TEST_F(TokenRefresh, LanguageHeaderReplacesTheCallersOwn)
{
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::json(200, QJsonObject{}); });
    auto user = stack.client<UserAppServerApiClient>();
    // A value that neither the system language nor the saved one would produce, so finding it in a
    // request would show that the caller's header had survived.
    const RequestArgs args{.headers = {{QStringLiteral("Accept-Language"), QStringLiteral("xx")}}};
    auto system = get(*user, QStringLiteral("/faq"), args);
    settleAll(system);
    // Nothing has been saved yet, so the system language decides, as a bare code such as "en"
    // without a country.
    EXPECT_EQ(http.transport->requests().last().header(QStringLiteral("Accept-Language")),
              QLocale::languageToCode(QLocale::system().language()));

    await(stack.preferences.prefs->saveLocalization(QStringLiteral("de")));
    // The same client serves before and after the save, so the language has to be looked up for
    // each request, not when the client is built.
    auto stored = get(*user, QStringLiteral("/faq"), args);
    settleAll(stored);
    EXPECT_EQ(http.transport->requests().last().header(QStringLiteral("Accept-Language")), QStringLiteral("de"));
}

TEST(TokenRefreshLoopback, ConcurrentExpiredCallsMakeExactlyOneRefreshCallThroughTheOverride)
{
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setHandler([](const TestHttpRequest& request) {
        // The paths seen here begin with /api because the base URL set below ends with it, while
        // the clients ask for /auth/refresh and the like.
        if (request.path() == "/api/auth/refresh") {
            return TestHttpReply::json(200, QJsonObject{{"token", "B"}});
        }
        return request.header("authorization") == "Bearer B" ? TestHttpReply::json(200, QJsonObject{{"ok", true}})
                                                              : TestHttpReply::json(401, QJsonObject{{"message", "expired"}});
    });
    // Must precede the TokenStack, whose constructor builds the refresh client.
    ScopedHttpEnvironment environment(std::make_shared<QtHttpTransport>(), nullptr);
    TokenStack stack;
    stack.store(QStringLiteral("A"));
    // The refresh client and the two clients below share this devConfig, so one override sends all
    // of them to the loopback server.
    await(stack.devConfig->setBaseUrl(server.baseUrl() + QStringLiteral("/api")));
    auto user = stack.client<UserAppServerApiClient>();
    auto auth = stack.client<AuthAppServerApiClient>();

    // The clients are parameters, not captures, because a coroutine keeps its parameters in its
    // own frame, while captures stay in the lambda object. QCoro tasks start when called, so both
    // requests are under way before the first co_await.
    const auto both = [](std::shared_ptr<UserAppServerApiClient> u, std::shared_ptr<AuthAppServerApiClient> a) -> QCoro::Task<int> {
        auto first = u->request<QJsonValue>(RestMethod::get, QStringLiteral("/user/info"));
        auto second = a->request<QJsonValue>(RestMethod::get, QStringLiteral("/auth/me"));
        const QJsonValue one = co_await std::move(first);
        const QJsonValue two = co_await std::move(second);
        // Each good answer adds 1, so a result of 2 means that both replays succeeded.
        co_return (one.toObject().value("ok").toBool() ? 1 : 0) + (two.toObject().value("ok").toBool() ? 1 : 0);
    };
    EXPECT_EQ(await(both(user, auth)), 2);
    EXPECT_EQ(server.countOf("/api/auth/refresh"), 1);
    EXPECT_EQ(server.countOf("/api/user/info"), 2);
    EXPECT_EQ(server.countOf("/api/auth/me"), 2);
    EXPECT_EQ(stack.stored(), QStringLiteral("B"));
}

}  // namespace
