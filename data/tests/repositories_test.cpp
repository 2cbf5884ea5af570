// The service areas' repositories over one REST client with a scripted transport: the request each
// operation sends, what a reply becomes, and that no failure escapes a repository.
#include "data/src/repositories/source/auth_repository_impl.h"
#include "data/src/repositories/source/catalog_repository_impl.h"
#include "data/src/repositories/source/main_repository_impl.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/auth_remote_data_source.h"
#include "data/src/repositories/source/remote/auth_remote_service.h"
#include "data/src/repositories/source/remote/catalog_remote_data_source.h"
#include "data/src/repositories/source/remote/catalog_remote_service.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/main_remote_data_source.h"
#include "data/src/repositories/source/remote/main_remote_service.h"
#include "data/src/repositories/source/remote/query_map_encoder.h"
#include "data/src/repositories/source/remote/user_remote_data_source.h"
#include "data/src/repositories/source/remote/user_remote_service.h"
#include "data/src/repositories/source/remote/vpn_remote_data_source.h"
#include "data/src/repositories/source/remote/vpn_remote_service.h"
#include "data/src/repositories/source/user_repository_impl.h"
#include "data/src/repositories/source/vpn_repository_impl.h"
#include "data/testing/call_outcome.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/settle.h"
#include "data/testing/temp_preferences.h"
#include "error_log_capture.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTimeZone>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// Every repository stands on the same client and, where it stores something, on the same
// preferences. The member initialisers read members declared above them, so http, preferences and
// client have to stay ahead of the repositories.
class Repositories : public ::testing::Test {
public:
    ScriptedHttp http;
    TempPreferences preferences;
    // One client for all services means one scripted handler answers any repository, and last()
    // finds its request. The base URL is also the prefix that EveryOperationSendsItsRequest cuts
    // off, so the two must change together.
    std::shared_ptr<RestApiClient> client = std::make_shared<RestApiClient>(
        RestApiClientOptions{.baseUrl = QStringLiteral("https://api.test/api"), .useAppConfiguration = false});
    VPNRepositoryImpl vpn{std::make_shared<VPNRemoteDataSource>(std::make_shared<VPNApiService>(client))};
    std::shared_ptr<AuthRemoteDataSource> authSource =
        std::make_shared<AuthRemoteDataSource>(std::make_shared<AuthApiService>(client), preferences.prefs);
    AuthRepositoryImpl auth{authSource};
    LocaleRepositoryImpl main{std::make_shared<MainRemoteDataSource>(std::make_shared<MainApiService>(client), preferences.prefs)};
    CatalogRepositoryImpl catalog{std::make_shared<CatalogRemoteDataSource>(std::make_shared<CatalogApiService>(client))};
    UserRepositoryImpl user{std::make_shared<UserRemoteDataSource>(std::make_shared<UserApiService>(client), preferences.prefs),
                            preferences.prefs};

    void replyWith(ScriptedReply reply)
    {
        // The handler keeps a copy of the reply and gives it to each request until another reply
        // is set, so one call may send several requests.
        http.transport->setHandler([reply](const RequestOptions&) { return reply; });
    }
    void replyJson(const char* body, int status = 200) { replyWith(ScriptedReply::raw(status, QByteArray(body))); }

    // For operations that answer with an Either. A failure must arrive as its error side, so a
    // task that ends by throwing fails the test here.
    template <typename T>
    Either<T> run(QCoro::Task<Either<T>> task)
    {
        Started<Either<T>> started(std::move(task));
        // The lambda tells settle when the task has finished. done() is checked again afterwards,
        // so a task still pending when settle returns is recorded as a failure.
        settle(http.timers, [&]() { return started.done(); });
        EXPECT_TRUE(started.done());
        EXPECT_FALSE(started.failed()) << "a failure escaped the repository";
        return started.value();
    }

    // For tasks without a result, such as most preference writes in these tests; an exception is
    // rethrown into the test.
    void run(QCoro::Task<> task)
    {
        Started<> started(std::move(task));
        settle(http.timers, [&]() { return started.done(); });
        EXPECT_TRUE(started.done());
        started.rethrow();
    }

    // For plain results such as bool, QString or the optional exception that outcome() gives. The
    // requires clause keeps out types with a nested error_type, so that an Either is handled by
    // the overload that checks for escaped failures.
    template <typename T>
    T run(QCoro::Task<T> task)
        requires(!requires { typename T::error_type; })
    {
        Started<T> started(std::move(task));
        settle(http.timers, [&]() { return started.done(); });
        EXPECT_TRUE(started.done());
        started.rethrow();
        return started.value();
    }

    // Needs at least one recorded request, because constLast() on an empty list is undefined.
    const RequestOptions& last() const { return http.transport->requests().constLast(); }
    // Passes the body through QVariant into compact JSON. Qt writes object keys in sorted order,
    // so expected bodies must list theirs alphabetically, for example "password" before
    // "username". A request without a body gives "none".
    QString bodyText() const
    {
        return last().body ? QString::fromUtf8(QJsonDocument::fromVariant(last().body->toVariant()).toJson(QJsonDocument::Compact))
                           : QStringLiteral("none");
    }
};

// One expected request. The name appears only in failure messages, to tell which row of the table
// went wrong.
struct RequestCase {
    const char* name;
    const char* method;
    const char* uri;  // path and encoded query after the base
    const char* body;
};

TEST_F(Repositories, EveryOperationSendsItsRequest)
{
    // The keys go out sorted, as max_results, page, q. The plus sign must become %2B, since a
    // server may read a bare + in a query as a space.
    const QueryMap page{{QStringLiteral("page"), 2}, {QStringLiteral("max_results"), 10}, {QStringLiteral("q"), QStringLiteral("a+b")}};
    ConnectionHistoryQueryModel history;
    history.page = 3;
    // The 100 asked for here is expected in the request as max_results=25.
    history.maxResults = 100;
    // Only the day is sent, as 2024-03-05. One o'clock UTC is close to midnight, so a conversion
    // to a zone two hours behind would show up as 2024-03-04.
    history.dateFrom = QDateTime(QDate(2024, 3, 5), QTime(1, 0), QTimeZone::utc());
    const BodyMap body{{QStringLiteral("text"), QStringLiteral("hi")}};
    using R = Repositories;
    // outcome() reduces each operation to an optional exception, so operations with different
    // result types fit one table. Some rows pin choices: automatic mode drops country 7 and server
    // 12, a server id of 0 or -1 is left out, adding a favourite puts the id in the body while
    // removing puts it in the path, an empty invite link is omitted, and the leading space in "
    // u@x" is kept. Rows that capture by reference use the locals above, which live until the loop
    // ends.
    const std::vector<std::pair<RequestCase, std::function<QCoro::Task<std::optional<RemoteException>>(R&)>>> cases = {
        {{"servers", "GET", "/network_node?max_results=10&page=2&q=a%2Bb", "none"}, [&](R& r) { return outcome(r.vpn.fetchVPNServers(page)); }},
        {{"health", "GET", "/system/status?max_results=10&page=2&q=a%2Bb", "none"}, [&](R& r) { return outcome(r.vpn.fetchHealthcheck(page)); }},
        {{"start auto", "POST", "/network/start", R"({"auto":true})"}, [](R& r) { return outcome(r.vpn.setVpnConfig(true, 7, 12)); }},
        {{"start country", "POST", "/network/start", R"({"country_id":7})"}, [](R& r) { return outcome(r.vpn.setVpnConfig(false, 7, 0)); }},
        {{"start minus", "POST", "/network/start", R"({"country_id":7})"}, [](R& r) { return outcome(r.vpn.setVpnConfig(false, 7, -1)); }},
        {{"start server", "POST", "/network/start", R"({"country_id":7,"vpn_server_id":12})"}, [](R& r) { return outcome(r.vpn.setVpnConfig(false, 7, 12)); }},
        {{"stop", "POST", "/network/stop", "none"}, [](R& r) { return outcome(r.vpn.setVpnDisconnect()); }},
        {{"speed", "POST", "/network/test_speed", R"({"vpn_server_id":12})"}, [](R& r) { return outcome(r.vpn.fetchServerSpeedtest(12)); }},
        {{"favourite add", "POST", "/favorites/servers", R"({"server_id":12})"}, [](R& r) { return outcome(r.vpn.setFavouritesServer(12, true)); }},
        {{"favourite remove", "DELETE", "/favorites/servers/12", "none"}, [](R& r) { return outcome(r.vpn.setFavouritesServer(12, false)); }},
        {{"register", "POST", "/account", R"({"password":"p","username":"u@x"})"}, [](R& r) { return outcome(r.auth.requestRegistration(QStringLiteral("u@x"), QStringLiteral("p"), QString())); }},
        {{"register invited", "POST", "/account", R"({"invite_link":"L","password":"p","username":"u@x"})"}, [](R& r) { return outcome(r.auth.requestRegistration(QStringLiteral("u@x"), QStringLiteral("p"), QStringLiteral("L"))); }},
        {{"reset", "POST", "/auth/reset_password", R"({"username":" u@x"})"}, [](R& r) { return outcome(r.auth.forgotPassword(QStringLiteral(" u@x"))); }},
        {{"countries", "GET", "/nation?max_results=10&page=2&q=a%2Bb", "none"}, [&](R& r) { return outcome(r.main.fetchVpnCountries(page)); }},
        {{"faq", "GET", "/faq", "none"}, [](R& r) { return outcome(r.main.fetchFAQList(QStringLiteral("ru"), {})); }},
        {{"content", "GET", "/blog/private-policy", "none"}, [](R& r) { return outcome(r.catalog.fetchContent(QStringLiteral("private-policy"))); }},
        {{"user", "GET", "/account/own?embedded=%7B%22_last_plan%22%3A1%2C%22_active_plans%22%3A1%7D", "none"}, [](R& r) { return outcome(r.user.fetchUser()); }},
        {{"active plan", "GET", "/subscription/active", "none"}, [](R& r) { return outcome(r.user.fetchActiveUserPlan()); }},
        {{"password", "PATCH", "/account/15", R"({"old_password":"old","password":"new"})"}, [](R& r) { return outcome(r.user.changePassword(15, QStringLiteral("new"), QStringLiteral("old"))); }},
        {{"remove", "DELETE", "/user/remove", "none"}, [](R& r) { return outcome(r.user.deleteAccount()); }},
        {{"quota", "GET", "/subscription/clients", "none"}, [](R& r) { return outcome(r.user.fetchTrafficQuota()); }},
        {{"info", "GET", "/user/info", "none"}, [](R& r) { return outcome(r.user.fetchPersonalInfo()); }},
        {{"sessions", "GET", "/user/sessions", "none"}, [](R& r) { return outcome(r.user.fetchDeviceSessions()); }},
        {{"session delete", "DELETE", "/user/sessions/42", "none"}, [](R& r) { return outcome(r.user.deleteDeviceSession(42)); }},
        {{"others delete", "DELETE", "/user/sessions", "none"}, [](R& r) { return outcome(r.user.deleteOtherDeviceSessions()); }},
        {{"history", "GET", "/user/connection_history?page=3&max_results=25&date_from=2024-03-05", "none"}, [&](R& r) { return outcome(r.user.fetchConnectionHistory(history)); }},
        {{"renewal", "PATCH", "/user_subscription/9", R"({"auto_renewal":false})"}, [](R& r) { return outcome(r.user.updateSubscriptionAutoRenewal(false, 9)); }},
        {{"tickets", "GET", "/support", "none"}, [](R& r) { return outcome(r.user.fetchTickets({})); }},
        {{"ticket", "GET", "/support/7", "none"}, [](R& r) { return outcome(r.user.fetchTicketDetail(7)); }},
        {{"ticket create", "POST", "/support", R"({"text":"hi"})"}, [&](R& r) { return outcome(r.user.createTicket(body)); }},
        {{"messages", "GET", "/support_message?max_results=10&page=2&q=a%2Bb", "none"}, [&](R& r) { return outcome(r.user.fetchTicketMessages(page)); }},
        {{"message send", "POST", "/support_message", R"({"text":"hi"})"}, [&](R& r) { return outcome(r.user.createMessageTicket(body)); }},
        {{"coupons", "GET", "/promo", "none"}, [](R& r) { return outcome(r.user.fetchCouponsList({})); }},
        {{"coupon create", "POST", "/promo", R"({"text":"hi"})"}, [&](R& r) { return outcome(r.user.setCoupon(body)); }},
        {{"invited", "GET", "/lookup/invite", "none"}, [](R& r) { return outcome(r.user.fetchInviteUserList({})); }},
    };
    // An empty object is enough for the other operations, but a content page needs a "data"
    // member; without it the call would fail as an invalid response.
    http.transport->setHandler([](const RequestOptions& request) {
        return ScriptedReply::raw(200, request.path.startsWith(QStringLiteral("/blog/")) ? R"({"data":{}})" : "{}");
    });
    for (const auto& [c, call] : cases) {
        // The task is started and finished within each pass, so last() below belongs to this row.
        const std::optional<RemoteException> failed = run(call(*this));
        EXPECT_FALSE(failed.has_value()) << c.name << ": " << (failed ? failed->toString().toStdString() : std::string());
        // Stops the test when nothing was sent, because last() would then read from an empty list.
        ASSERT_FALSE(http.transport->requests().isEmpty());
        // What remains starts with the slash after the base, for example "/network/start".
        const QString uri = last().uriText().mid(QStringLiteral("https://api.test/api").size());
        EXPECT_EQ(last().method, QLatin1String(c.method)) << c.name;
        EXPECT_EQ(uri, QLatin1String(c.uri)) << c.name;
        EXPECT_EQ(bodyText(), QLatin1String(c.body)) << c.name;
    }
}

TEST_F(Repositories, SpeedTestFailuresAreNotReported)
{
    // The server's error must come back as the error side of the result with its HTTP status
    // intact, not as an exception.
    replyJson(R"({"message":"error.internal"})", 500);
    const auto result = run(vpn.fetchServerSpeedtest(3));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().httpErrorCode(), 500);
}

TEST_F(Repositories, ListsMapItemsInOrderWithTheirMeta)
{
    // Ids 2 and 1 are out of numeric order on purpose of the check: items must keep the order of
    // the reply. The second has no "_country", which must not fail the list.
    replyJson(R"({"_items":[{"_id":2,"_country":{"iso_name":"de"}},{"_id":1}],"_meta":{"max_results":25,"page":1,"total":2}})");
    const auto servers = run(vpn.fetchVPNServers({}));
    ASSERT_TRUE(servers.has_value());
    EXPECT_EQ(servers->total, 2);
    EXPECT_EQ(servers->maxResults, 25);
    ASSERT_EQ(servers->items.size(), 2);
    EXPECT_EQ(servers->items[0].id, 2);
    // The country's "iso_name" is what ends up as the flag icon of the server.
    EXPECT_EQ(servers->items[0].flagPathIcon, QStringLiteral("de"));

    // Without "_meta" the page reads as 0, and the items are still delivered.
    replyJson(R"({"_items":[{"_id":3,"name":"t"}]})");
    const auto tickets = run(user.fetchTickets({}));
    ASSERT_TRUE(tickets.has_value());
    EXPECT_EQ(tickets->page, 0);
    EXPECT_EQ(tickets->items[0].name, QStringLiteral("t"));
}

TEST_F(Repositories, UnreadableRepliesAreInvalidResponses)
{
    // Each body is valid JSON that does not suit its operation: a text where a number belongs, an
    // element that is no object, a list in place of an object, or a content page without usable
    // "data". A wrong type deep inside, such as a numeric logo in a translation, rejects the whole
    // reply as well.
    const struct {
        const char* body;
        std::function<QCoro::Task<std::optional<RemoteException>>(Repositories&)> call;
    } cases[] = {
        {R"({"_items":[{"_id":"1"}]})", [](Repositories& r) { return outcome(r.vpn.fetchVPNServers({})); }},
        {R"({"_items":[1]})", [](Repositories& r) { return outcome(r.main.fetchVpnCountries({})); }},
        {R"([{"_id":1}])", [](Repositories& r) { return outcome(r.user.fetchCouponsList({})); }},
        {R"("text")", [](Repositories& r) { return outcome(r.vpn.setVpnConfig(true, 0, 0)); }},
        {R"([])", [](Repositories& r) { return outcome(r.vpn.fetchServerSpeedtest(1)); }},
        {R"({"upload":"fast"})", [](Repositories& r) { return outcome(r.vpn.fetchServerSpeedtest(1)); }},
        {R"({})", [](Repositories& r) { return outcome(r.catalog.fetchContent(QStringLiteral("x"))); }},
        {R"({"data":[]})", [](Repositories& r) { return outcome(r.catalog.fetchContent(QStringLiteral("x"))); }},
        {R"({"data":{"translations":[{"logo":1}]}})", [](Repositories& r) { return outcome(r.catalog.fetchContent(QStringLiteral("x"))); }},
        {R"({"_id":"1"})", [](Repositories& r) { return outcome(r.user.createMessageTicket({})); }},
        {R"(null)", [](Repositories& r) { return outcome(r.user.deleteDeviceSession(1)); }},
        {R"({"_id":"42"})", [](Repositories& r) { return outcome(r.user.fetchUser()); }},
        {R"({"_last_plan":[]})", [](Repositories& r) { return outcome(r.user.fetchUser()); }},
        {R"([1])", [](Repositories& r) { return outcome(r.auth.requestLogin(QStringLiteral("u"), QStringLiteral("p"))); }},
        {R"({"state":"open"})", [](Repositories& r) { return outcome(r.user.fetchTicketDetail(1)); }},
        {R"({"name":1})", [](Repositories& r) { return outcome(r.user.fetchTicketDetail(1)); }},
    };
    for (const auto& c : cases) {
        replyJson(c.body);
        const std::optional<RemoteException> failed = run(c.call(*this));
        // Ends the test before failed is dereferenced; the streamed body tells which row was
        // accepted by mistake.
        ASSERT_TRUE(failed.has_value()) << c.body;
        EXPECT_EQ(failed->kind(), RemoteExceptionKind::invalidResponse) << c.body << failed->toString().toStdString();
    }
}

TEST_F(Repositories, LenientRepliesSucceed)
{
    // An empty list stands for an empty page with default paging values. A list with elements is
    // refused for coupons in the test above.
    replyJson("[]");
    EXPECT_EQ(run(user.fetchTickets({})).value(), PaginationModel<TicketModel>{});
    // Creating a ticket or message succeeds on an empty body and on an empty list too. A numeric
    // "_id" is fine, while the text "1" was an invalid response for a message.
    for (const char* body : {"{}", "", "[]", R"({"_id":5,"_status":"OK"})"}) {
        replyJson(body);
        EXPECT_EQ(run(user.createMessageTicket({})), Either<bool>(true)) << body;
        EXPECT_EQ(run(user.createTicket({})), Either<bool>(true)) << body;
    }
    // Only the JSON value true confirms the removal. The text "true", the number 1, null and a
    // missing member all give false, and as a successful answer, not as an error.
    const struct {
        const char* body;
        bool expected;
    } removal[] = {{R"({"confirmation_sent":true})", true}, {R"({"confirmation_sent":false})", false},
                   {R"({"confirmation_sent":"true"})", false}, {R"({"confirmation_sent":1})", false},
                   {R"({"confirmation_sent":null})", false}, {R"({})", false}};
    for (const auto& c : removal) {
        replyJson(c.body);
        EXPECT_EQ(run(user.deleteAccount()), Either<bool>(c.expected)) << c.body;
    }
    // An empty object counts as done, while a bare true or false is taken as the answer itself. A
    // bare null is an invalid response, as the table above shows.
    for (const auto& [body, expected] : {std::pair{"{}", true}, std::pair{"false", false}, std::pair{"true", true}}) {
        replyJson(body);
        EXPECT_EQ(run(user.deleteDeviceSession(42)), Either<bool>(expected)) << body;
    }
    // A null quota gives the default model instead of a failure.
    replyJson(R"({"quota":null})");
    EXPECT_EQ(run(user.fetchTrafficQuota()).value(), TrafficQuotaModel{});
    // The config text here cannot be used and comes out empty, yet the call succeeds and the
    // protocol is still read, so a caller cannot take success as proof of a usable config.
    replyJson(R"({"protocol":"VLESS","config":"%%%"})");
    const auto config = run(vpn.setVpnConfig(true, 0, 0));
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->protocol, VpnProtocol::vless);
    EXPECT_EQ(config->config, QString());
}

TEST_F(Repositories, SignInStoresOnlyWhenApproved)
{
    // Returns the stored text, not a yes or no. It reads the preferences anew at each use, so it
    // shows the state after the latest sign-in.
    auto hasPassword = [this]() { return preferences.prefs->fetchSpParam(QStringLiteral("password")); };
    // A password left in the preferences makes it visible which of the sign-ins below removes it.
    run(preferences.prefs->saveSpParam(QStringLiteral("password"), QStringLiteral("legacy")));

    // A refused approval is a successful call with the value false. Although the reply carries a
    // token, neither it nor the user name may be stored.
    replyJson(R"({"token":"T1","approved":false,"refresh":"R"})");
    EXPECT_EQ(run(auth.requestLogin(QStringLiteral("u@x"), QStringLiteral("p"))), Either<bool>(false));
    EXPECT_FALSE(run(auth.fetchIsAuth()));
    EXPECT_FALSE(auth.fetchUsername().has_value());
    EXPECT_EQ(hasPassword(), QStringLiteral("legacy"));

    // A 401 with a message arrives as a serverDefined error, and what is stored stays as it was.
    replyJson(R"({"message":"error.wrong_auth"})", 401);
    const auto refused = run(auth.requestLogin(QStringLiteral("u@x"), QStringLiteral("p")));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind(), RemoteExceptionKind::serverDefined);
    EXPECT_FALSE(auth.fetchUsername().has_value());
    EXPECT_EQ(hasPassword(), QStringLiteral("legacy"));

    // A refresh token long enough not to turn up by chance in the stored file's encoded values.
    replyJson(R"({"token":"T2","refresh":"refresh-token-that-must-never-be-stored"})");
    // A reply without "approved" counts as approved. The token and the user name are stored, the
    // name with its spaces, and the old saved password is removed.
    EXPECT_EQ(run(auth.requestLogin(QStringLiteral(" u@x "), QStringLiteral("p"))), Either<bool>(true));
    EXPECT_TRUE(run(auth.fetchIsAuth()));
    EXPECT_EQ(run(preferences.prefs->_readAuthString()), QStringLiteral("T2"));
    EXPECT_EQ(auth.fetchUsername().value(), QStringLiteral(" u@x "));
    EXPECT_EQ(hasPassword(), QString());
    // Searching the file itself finds the refresh token under whatever key it might have been
    // written.
    QFile stored(preferences.path());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains("refresh-token-that-must-never-be-stored"));

    // Sign-out is local, keeps the user name and signs out.
    const int sent = http.transport->requests().size();
    EXPECT_EQ(run(auth.requestLogout()), Either<bool>(true));
    // An unchanged number of requests shows that signing out does not contact the server.
    EXPECT_EQ(http.transport->requests().size(), sent);
    EXPECT_FALSE(run(auth.fetchIsAuth()));
    EXPECT_EQ(auth.fetchUsername().value(), QStringLiteral(" u@x "));
}

// On a shared computer the next person must not find the account signed in after a sign-out.
TEST_F(Repositories, SignOutThatCannotRemoveTheTokenSaysSo)
{
    replyJson(R"({"token":"T1"})");
    ASSERT_EQ(run(auth.requestLogin(QStringLiteral("u@x"), QStringLiteral("p"))), Either<bool>(true));
    const QString saved = preferences.dir() + QStringLiteral("/saved.json");
    // The file is about to be replaced by a directory, so its signed-in content has to be kept
    // elsewhere for the simulated restart.
    ASSERT_TRUE(QFile::copy(preferences.path(), saved));
    ASSERT_TRUE(QFile::remove(preferences.path()));
    ASSERT_TRUE(QDir().mkdir(preferences.path()));  // no file can be written in its place

    // Created after the sign-in, so that the reasons it holds come from the sign-out.
    ErrorLogCapture errors;
    const Either<bool> signedOut = run(auth.requestLogout());
    EXPECT_FALSE(errors.reasons().isEmpty()) << "the failed sign-out is logged";

    // The next start reads what the disk holds: the file as it was before the sign-out.
    ASSERT_TRUE(QDir(preferences.path()).removeRecursively());
    ASSERT_TRUE(QFile::copy(saved, preferences.path()));
    TempPreferences& next = preferences;
    // Reopening matters because the preferences in memory may already have forgotten the token;
    // the check below has to depend on the file.
    next.reopen();
    // No remote service is needed, since the check is answered from the preferences.
    const bool signedInAgain = run(AuthRemoteDataSource(nullptr, next.prefs).fetchIsAuth());
    // States the rule on its own: claiming success and being signed in after a restart must not
    // happen together. The next line then pins the exact answer, a successful Either holding
    // false.
    EXPECT_FALSE(signedOut == Either<bool>(true) && signedInAgain) << "reported signed out, yet the next start is signed in";
    EXPECT_EQ(signedOut, Either<bool>(false));
}

TEST_F(Repositories, ApprovedSignInWithoutTokenStoresTheNameOnly)
{
    // Approval without a token stores the name but does not sign in, so a true answer from
    // requestLogin does not imply that fetchIsAuth is true.
    replyJson(R"({"approved":true})");
    EXPECT_EQ(run(auth.requestLogin(QStringLiteral("u@x"), QStringLiteral("p"))), Either<bool>(true));
    EXPECT_FALSE(run(auth.fetchIsAuth()));
    EXPECT_EQ(auth.fetchUsername().value(), QStringLiteral("u@x"));
    // An empty body is treated the same way, and the new name replaces the earlier one.
    replyWith(ScriptedReply::empty(200));
    EXPECT_EQ(run(auth.requestLogin(QStringLiteral("v@x"), QStringLiteral("p"))), Either<bool>(true));
    EXPECT_EQ(auth.fetchUsername().value(), QStringLiteral("v@x"));
}

TEST_F(Repositories, StoredUserNameAnswersAtOnce)
{
    EXPECT_FALSE(auth.fetchUsername().has_value());
    // An empty name that was saved reads the same as no name at all.
    run(preferences.prefs->saveUsername(QString()));
    EXPECT_FALSE(auth.fetchUsername().has_value());
    run(preferences.prefs->saveUsername(QStringLiteral("n")));
    EXPECT_EQ(auth.fetchUsername().value(), QStringLiteral("n"));
    EXPECT_TRUE(run(auth.saveSpParam(QStringLiteral("k"), QStringLiteral("v"))));
    EXPECT_EQ(run(auth.fetchSpParam(QStringLiteral("k"))), QStringLiteral("v"));
    // An unknown key gives an empty text. Comparing with QString() does not tell a null string
    // from an empty one, as Qt treats them as equal.
    EXPECT_EQ(run(auth.fetchSpParam(QStringLiteral("none"))), QString());
}

TEST_F(Repositories, OverlappingSignedInChecksShareOneRead)
{
    // Both checks begin before the token is saved and nothing is awaited between them, so they
    // overlap and must both report the state from before the save.
    Started<bool> first(auth.fetchIsAuth());
    Started<bool> second(auth.fetchIsAuth());
    run(preferences.prefs->saveAccessToken(QStringLiteral("T")));
    settle(http.timers, [&]() { return first.done() && second.done(); });
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_FALSE(first.value());
    EXPECT_FALSE(second.value());
    // Getting true here shows that the shared answer is dropped once it has been delivered; if it
    // were kept, this would still be false.
    EXPECT_TRUE(run(auth.fetchIsAuth()));  // a later check reads again
}

TEST_F(Repositories, PasswordChangeRemovesTheSavedPasswordOnlyAfterSuccess)
{
    // Sets up a saved password, so that a removal too early, on the refused change, can be seen.
    run(preferences.prefs->saveSpParam(QStringLiteral("password"), QStringLiteral("legacy")));
    replyJson(R"({"message":"error.wrong_password"})", 403);
    EXPECT_FALSE(run(user.changePassword(15, QStringLiteral("n"), QStringLiteral("o"))).has_value());
    EXPECT_EQ(preferences.prefs->fetchSpParam(QStringLiteral("password")), QStringLiteral("legacy"));
    // Any accepted change, even with an empty object as reply, clears the saved password, which no
    // longer fits the account.
    replyJson("{}");
    EXPECT_EQ(run(user.changePassword(15, QStringLiteral("n"), QStringLiteral("o"))), Either<bool>(true));
    EXPECT_EQ(preferences.prefs->fetchSpParam(QStringLiteral("password")), QString());
}

TEST_F(Repositories, QuestionsAndContentPages)
{
    replyJson(R"({"_items":[{"_id":1,"question":"Q","question_ru":"В"}],"_meta":{"page":1}})");
    const auto faq = run(main.fetchFAQList(QStringLiteral("ru"), {}));
    ASSERT_TRUE(faq.has_value());
    EXPECT_EQ(faq->page, 1);
    // The suffix of "question_ru" becomes the upper-case key "RU", so lookups have to use that
    // form.
    EXPECT_EQ(faq->items[0].questionTranslations.value(QStringLiteral("RU")), QStringLiteral("В"));
    // Has to be read before the next call, because last() would then return the content request.
    EXPECT_EQ(last().header(QStringLiteral("Accept-Language")), QStringLiteral("ru"));  // no interceptor here

    replyJson(R"({"data":{"_id":4,"slug":"s","translations":[{"text":"T"}]}})");
    const auto page = run(catalog.fetchContent(QStringLiteral("s")));
    ASSERT_TRUE(page.has_value());
    // The "_id" of 4 in the reply does not reach the model, whose id stays 0.
    EXPECT_EQ(page->id, 0);
    // A missing logo is allowed and leaves no value, unlike a logo of the wrong type, which fails
    // the reply.
    EXPECT_FALSE(page->translations[0].logo.has_value());

    // Before a language is chosen the stored one is empty, and the caller has to handle that.
    EXPECT_EQ(run(main.fetchLocalization()), QString());
    run(main.updateLocalization(QStringLiteral("ru")));
    EXPECT_EQ(run(main.fetchLocalization()), QStringLiteral("ru"));
}

TEST_F(Repositories, LocalSettingsDefaultsRoundTripAndSignOut)
{
    // With nothing stored the switches are off, except the recommended one, which starts on.
    EXPECT_FALSE(user.getKillSwitch());
    EXPECT_FALSE(user.getAutoConnect());
    EXPECT_FALSE(user.getLastSelected());
    EXPECT_TRUE(user.getRecommended());
    EXPECT_FALSE(user.getLastSelectedServer().has_value());
    EXPECT_FALSE(user.getLastConnectedServer().has_value());

    // The quotation marks and Cyrillic letters would expose an escaping or encoding mistake when
    // the server is stored as text and read back.
    ServerModel server;
    server.id = 12;
    server.isPrivate = true;
    server.description = QStringLiteral("Frankfurt \"1\"");
    server.country.id = 7;
    server.country.names = {{QStringLiteral("EN"), QStringLiteral("Germany")}, {QStringLiteral("RU"), QStringLiteral("Германия")}};
    EXPECT_TRUE(run(user.saveLastSelectedServer(server)));
    EXPECT_TRUE(run(user.saveLastConnectedServer(server)));
    EXPECT_TRUE(run(user.saveKillSwitch(true)));
    EXPECT_TRUE(run(user.saveAutoConnect(true)));
    EXPECT_TRUE(run(user.saveLastSelected(true)));
    // Each saved value differs from its default, so a value lost on the way would be noticed after
    // reopening.
    EXPECT_TRUE(run(user.saveRecommended(false)));
    preferences.reopen();
    // Built on the reopened preferences, so it reads what reached the file. The remote source may
    // be null because local settings do not use it.
    UserRepositoryImpl reopened{nullptr, preferences.prefs};
    EXPECT_EQ(reopened.getLastSelectedServer(), server);
    EXPECT_EQ(reopened.getLastConnectedServer(), server);
    EXPECT_TRUE(reopened.getKillSwitch());
    EXPECT_FALSE(reopened.getRecommended());

    // The repository that signs out and the one read below share the same preferences, so the
    // reset is visible at once, without another reopening.
    AuthRepositoryImpl signOut{std::make_shared<AuthRemoteDataSource>(nullptr, preferences.prefs)};
    run(signOut.requestLogout());
    EXPECT_FALSE(reopened.getKillSwitch());
    EXPECT_FALSE(reopened.getAutoConnect());
    EXPECT_FALSE(reopened.getLastSelected());
    // Saved as false above, so true here proves a return to the default and not merely that values
    // were switched off.
    EXPECT_TRUE(reopened.getRecommended());
    EXPECT_FALSE(reopened.getLastSelectedServer().has_value());
    EXPECT_FALSE(reopened.getLastConnectedServer().has_value());
}

TEST_F(Repositories, DamagedStoredServersReadAsNoneAndStay)
{
    // Text that is no JSON object, or has a known member of the wrong type, reads as no server. An
    // object with only unknown members is readable and gives a default server.
    const struct {
        QString stored;
        bool present;
    } cases[] = {{QString(), false},
                 {QStringLiteral("not json"), false},
                 {QStringLiteral("[1,2]"), false},
                 {QStringLiteral(R"({"id":"12"})"), false},
                 {QStringLiteral(R"({"country":[]})"), false},
                 {QStringLiteral(R"({"other":1})"), true}};
    for (const auto& c : cases) {
        // Writes the raw text past saveLastSelectedServer, which would store a well-formed server.
        run(preferences.prefs->saveSettingsString(SettingsPrefKey::lastSelectedServer, c.stored));
        const auto server = user.getLastSelectedServer();
        EXPECT_EQ(server.has_value(), c.present) << qPrintable(c.stored);
        if (c.present) {
            EXPECT_EQ(*server, ServerModel{});
        }
        // Reading must not repair or delete the stored text, even when it could not be used.
        EXPECT_EQ(preferences.prefs->getSettingsString(SettingsPrefKey::lastSelectedServer), c.stored);
    }
}

TEST(QueryMapEncoding, ValuesAsTheirTexts)
{
    // One value of each kind. The encoder leaves escaping of "x y+&" to a later step, since
    // encoding it here as well would escape it twice in the URI.
    const QueryMap query{{QStringLiteral("a"), QStringLiteral("x y+&")},
                         {QStringLiteral("b"), 10},
                         {QStringLiteral("c"), 10.0},  // QJsonValue keeps an integral real as an integer
                         {QStringLiteral("d"), 2.5},
                         {QStringLiteral("e"), true},
                         {QStringLiteral("f"), QJsonObject{{QStringLiteral("name"), QStringLiteral("\"q\"")}}},
                         {QStringLiteral("g"), QJsonValue(QJsonValue::Null)},
                         {QStringLiteral("h"), -3}};
    // The null value "g" is left out altogether, and the nested object becomes compact JSON with
    // its quotes escaped.
    const QueryParameters expected{{QStringLiteral("a"), QStringLiteral("x y+&")}, {QStringLiteral("b"), QStringLiteral("10")},
                                   {QStringLiteral("c"), QStringLiteral("10")},  {QStringLiteral("d"), QStringLiteral("2.5")},
                                   {QStringLiteral("e"), QStringLiteral("true")},  {QStringLiteral("f"), QStringLiteral(R"({"name":"\"q\""})")},
                                   {QStringLiteral("h"), QStringLiteral("-3")}};
    EXPECT_EQ(QueryMapEncoder::toParameters(query), expected);
    EXPECT_EQ(QueryMapEncoder::toParameters(QueryMap{}), QueryParameters{});
    // The order matters because the user request is compared as text: "_last_plan" comes first,
    // whereas a QJsonObject would write the keys sorted, with "_active_plans" ahead.
    EXPECT_EQ(UserApiService::embeddedPlans(), QStringLiteral(R"({"_last_plan":1,"_active_plans":1})"));
}

}  // namespace
