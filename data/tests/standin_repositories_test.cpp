// Every repository operation against the stand-in service as a child process on loopback HTTPS:
// clients from the data package's registration, the developer base override on the stand-in, the
// Qt transport trusting its CA, and virtual time for the time-outs.
#include "data/testing/standin_service_test.h"
#include "domain/src/events/http_diagnostic_sink.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/catalog_repository.h"
#include "domain/src/repositories/main_repository.h"
#include "domain/src/repositories/user_repository.h"
#include "domain/src/repositories/vpn_repository.h"
#include "domain/src/use_cases/vpn/set_vpn_disconnect_use_case.h"
#include "reported_errors.h"

#include "shared/json/json_writer.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tavix;
using namespace tavix::testing;

namespace {

// The build supplies the demo account as macros, so the tests and the service can use the same
// credentials.
const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);

// Stores one line for each diagnostic call, so a test can search the names and outcomes
// afterwards.
class RecordingSink final : public HttpDiagnosticSink {
public:
    void record(qint64, const std::optional<QString>& error, const QString& name, std::optional<int> status) override
    {
        // A status wins over an error text: a call with 200 gives its name, a blank and 200. With
        // neither, the line ends in the blank.
        names << name + QLatin1Char(' ') + (status ? QString::number(*status) : error.value_or(QString()));
    }
    QStringList names;
};

// Resolves the repositories from the locator that the base fixture prepares, so the tests go
// through the registered clients instead of building their own.
class StandinRepositories : public StandinServiceTest {
public:
    void SetUp() override
    {
        StandinServiceTest::SetUp();
        // A skip in the base set-up only returns from that function, so this one has to check for
        // it before it touches the locator.
        if (IsSkipped()) {
            return;
        }
        // The sink goes in before the repositories are resolved, so whatever looks it up while
        // they are being built finds this one.
        locator.registerSingleton<HttpDiagnosticSink>(sink);
        vpn = locator.get<VPNRepository>();
        auth = locator.get<AuthRepository>();
        user = locator.get<UserRepository>();
        main = locator.get<MainRepository>();
        catalog = locator.get<CatalogRepository>();
    }

    // Used by tests whose calls need a session. A failed assertion leaves just this helper, and
    // the test that called it carries on.
    void signIn()
    {
        ASSERT_EQ(run(auth->requestLogin(demoUser, demoPassword)), Either<bool>(true));
    }

    // Ownership is shared with the locator, so the test can still read the recorded names whatever
    // the clients do with their reference.
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<VPNRepository> vpn;
    std::shared_ptr<AuthRepository> auth;
    std::shared_ptr<UserRepository> user;
    std::shared_ptr<MainRepository> main;
    std::shared_ptr<CatalogRepository> catalog;
};

// Runs a table of calls against one signed-in session. The rows depend on their order: server 2 is
// added to the favourites before it is removed, the VPN is started before it is stopped, and the
// three existing tickets are counted before another is created.
TEST_F(StandinRepositories, EveryOperationOnce)
{
    signIn();
    using S = StandinRepositories;
    // The lambdas capture nothing and get the fixture as an argument. The path is the one the
    // service logs, without a query, so a row can be matched by path alone.
    const struct {
        const char* method;
        const char* path;
        std::function<void(S&)> call;
    } cases[] = {
        {"GET", "/api/network_node", [](S& t) { EXPECT_FALSE(t.run(t.vpn->fetchVPNServers({}))->items.isEmpty()); }},
        {"GET", "/api/system/status", [](S& t) { EXPECT_EQ(t.run(t.vpn->fetchHealthcheck({})), Either<bool>(true)); }},
        {"POST", "/api/network/test_speed", [](S& t) { EXPECT_FALSE(t.run(t.vpn->fetchServerSpeedtest(1))->unit.isEmpty()); }},
        {"POST", "/api/favorites/servers", [](S& t) { EXPECT_EQ(t.run(t.vpn->setFavouritesServer(2, true)), Either<bool>(true)); }},
        {"DELETE", "/api/favorites/servers/2", [](S& t) { EXPECT_EQ(t.run(t.vpn->setFavouritesServer(2, false)), Either<bool>(true)); }},
        {"POST", "/api/network/start", [](S& t) {
             // The call passes zeros for both numbers, yet the order must come back with a server
             // id above zero.
             const auto order = t.run(t.vpn->setVpnConfig(true, 0, 0));
             ASSERT_TRUE(order.has_value()) << order.error().toString().toStdString();
             EXPECT_GT(order->vpnServerId, 0);
             // One filled field of the three is enough, so the test does not depend on which form
             // the service uses to deliver the connection.
             EXPECT_FALSE(order->config.isEmpty() && order->connectionString.isEmpty() && order->subUrl.isEmpty());
         }},
        {"POST", "/api/network/stop", [](S& t) { EXPECT_EQ(t.run(t.vpn->setVpnDisconnect()), Either<bool>(true)); }},
        {"GET", "/api/nation", [](S& t) { EXPECT_FALSE(t.run(t.main->fetchVpnCountries({}))->items.isEmpty()); }},
        {"GET", "/api/faq", [](S& t) { EXPECT_FALSE(t.run(t.main->fetchFAQList(QStringLiteral("en"), {}))->items.isEmpty()); }},
        {"GET", "/api/blog/private-policy", [](S& t) {
             // The result is checked before it is used, and a failed assertion leaves only this
             // lambda; the loop still checks the request that was made.
             const auto page = t.run(t.catalog->fetchContent(QStringLiteral("private-policy")));
             ASSERT_TRUE(page.has_value()) << page.error().toString().toStdString();
             EXPECT_FALSE(page->translations.isEmpty());
         }},
        {"GET", "/api/account/own", [](S& t) {
             const auto account = t.run(t.user->fetchUser());
             ASSERT_TRUE(account.has_value()) << account.error().toString().toStdString();
             EXPECT_EQ(account->username, demoUser);
             EXPECT_TRUE(account->lastPlan.has_value());
         }},
        {"GET", "/api/subscription/active", [](S& t) { EXPECT_TRUE(t.run(t.user->fetchActiveUserPlan()).has_value()); }},
        {"GET", "/api/subscription/clients", [](S& t) { EXPECT_TRUE(t.run(t.user->fetchTrafficQuota()).has_value()); }},
        {"GET", "/api/user/info", [](S& t) { EXPECT_FALSE(t.run(t.user->fetchPersonalInfo())->ip.isEmpty()); }},
        {"GET", "/api/user/sessions", [](S& t) { EXPECT_FALSE(t.run(t.user->fetchDeviceSessions())->isEmpty()); }},
        {"GET", "/api/user/connection_history", [](S& t) {
             const auto page = t.run(t.user->fetchConnectionHistory(ConnectionHistoryQueryModel{}));
             ASSERT_TRUE(page.has_value());
             ASSERT_FALSE(page->items.isEmpty());
             // At least one entry has to carry a two-letter country code; others may lack it.
             EXPECT_TRUE(std::any_of(page->items.begin(), page->items.end(),
                                     [](const ConnectionHistoryModel& item) { return item.countryCode.size() == 2; }));
         }},
        {"GET", "/api/support", [](S& t) { EXPECT_EQ(t.run(t.user->fetchTickets({}))->items.size(), 3); }},
        {"GET", "/api/support/1", [](S& t) { EXPECT_EQ(t.run(t.user->fetchTicketDetail(1))->id, 1); }},
        {"GET", "/api/support_message", [](S& t) {
             // The filter travels as JSON text inside a single query value, not as a nested
             // object.
             EXPECT_TRUE(t.run(t.user->fetchTicketMessages({{QStringLiteral("where"), QStringLiteral(R"({"ticket_id":1})")}})).has_value());
         }},
        {"POST", "/api/support_message", [](S& t) {
             EXPECT_EQ(t.run(t.user->createMessageTicket({{QStringLiteral("text"), QStringLiteral("hi")}, {QStringLiteral("ticket_id"), 1}})),
                       Either<bool>(true));
         }},
        {"POST", "/api/support", [](S& t) {
             EXPECT_EQ(t.run(t.user->createTicket({{QStringLiteral("name"), QStringLiteral("New")}, {QStringLiteral("text"), QStringLiteral("t")},
                                                   {QStringLiteral("priority"), 1}, {QStringLiteral("department"), 1}})),
                       Either<bool>(true));
         }},
        {"GET", "/api/promo", [](S& t) { EXPECT_TRUE(t.run(t.user->fetchCouponsList({})).has_value()); }},
        {"GET", "/api/lookup/invite", [](S& t) { EXPECT_TRUE(t.run(t.user->fetchInviteUserList({})).has_value()); }},
        {"PATCH", "/api/user_subscription/1", [](S& t) { EXPECT_TRUE(t.run(t.user->updateSubscriptionAutoRenewal(true, 1)).has_value()); }},
        {"DELETE", "/api/user/sessions", [](S& t) { EXPECT_EQ(t.run(t.user->deleteOtherDeviceSessions()), Either<bool>(true)); }},
        {"POST", "/api/auth/reset_password", [](S& t) { EXPECT_EQ(t.run(t.auth->forgotPassword(demoUser)), Either<bool>(true)); }},
        {"POST", "/api/account", [](S& t) {
             EXPECT_EQ(t.run(t.auth->requestRegistration(QStringLiteral("new@tavix.test"), QStringLiteral("long-pass-1"), QString())),
                       Either<bool>(true));
         }},
    };
    for (const auto& c : cases) {
        // Many expectations sit inside the lambdas, so the trace adds the path that tells which
        // row failed.
        SCOPED_TRACE(c.path);
        // Counting before and after isolates the row even when a path occurs twice, as
        // /api/support does with GET and POST. A retry or a token refresh with replay would add
        // two and fail.
        const int before = count(QLatin1String(c.path));
        c.call(*this);
        EXPECT_EQ(count(QLatin1String(c.path)), before + 1);
        // Looking at the latest request on the path picks the one just made: for the second
        // /api/support row that is the POST, not the earlier GET.
        EXPECT_EQ(lastRequest(QLatin1String(c.path)).value(QStringLiteral("method")).toString(), QLatin1String(c.method));
    }
    // The recorded request from the account row is still available after the loop. Its query must
    // ask for the last plan and the active plans to be embedded.
    EXPECT_EQ(lastRequest(QStringLiteral("/api/account/own")).value(QStringLiteral("query")).toObject().value(QStringLiteral("embedded")),
              QStringLiteral(R"({"_last_plan":1,"_active_plans":1})"));
    // The timed VPN calls reached the sink.
    EXPECT_TRUE(sink->names.filter(QStringLiteral("200")).size() >= 3) << sink->names.join(QLatin1Char(',')).toStdString();
}

// The language argument and the language set through the localization call differ on purpose, so
// the header shows which of them wins.
TEST_F(StandinRepositories, QuestionsGoOutWithTheInterceptorsLanguage)
{
    // This has to run before the questions are fetched, because the header is expected to carry
    // the language in force when the request goes out.
    run(main->updateLocalization(QStringLiteral("ru")));
    const auto faq = run(main->fetchFAQList(QStringLiteral("en"), {}));
    ASSERT_TRUE(faq.has_value());
    EXPECT_EQ(service->header(lastRequest(QStringLiteral("/api/faq")), u"accept-language"), QStringLiteral("ru"));
}

// Walks through the server list page by page and then checks a filtered country list.
TEST_F(StandinRepositories, ServerPagesAndFilteredCountries)
{
    signIn();
    QList<qint64> seen;
    // Starting at -1 keeps the later comparison from passing with an empty list when no reply has
    // set the total.
    qint64 total = -1;
    // The bound of 100 pages, or 3000 servers, ends the loop even if the service keeps sending
    // full pages.
    for (int page = 1; page <= 100; ++page) {
        const auto reply = run(vpn->fetchVPNServers({{QStringLiteral("page"), page}, {QStringLiteral("max_results"), 30}}));
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->page, page);
        EXPECT_EQ(reply->maxResults, 30);
        total = reply->total;
        for (const ServerModel& server : reply->items) {
            seen << server.id;
            EXPECT_EQ(server.flagPathIcon, server.country.isoName);
        }
        // A page shorter than 30 is the last one. With 65 servers the pages hold 30, 30 and 5;
        // with exactly 60 a third, empty page ends the loop.
        if (reply->items.size() < 30) {
            break;
        }
    }
    // The number of collected servers must match the total of the last page, so none is left out.
    EXPECT_EQ(seen.size(), total);
    // A set drops duplicates, so equal sizes prove that no server appeared on two pages. Together
    // with the total this rules out a repeat that hides a gap.
    EXPECT_EQ(QSet<qint64>(seen.begin(), seen.end()).size(), seen.size());

    // The filter is built with the JSON writer and sent as text; the loop below then confirms that
    // it was applied to each returned country.
    const QString where = QString::fromUtf8(OrderedJson::object().set(QStringLiteral("with_vpn"), true).toJson());
    const auto countries = run(main->fetchVpnCountries({{QStringLiteral("where"), where}}));
    ASSERT_TRUE(countries.has_value()) << countries.error().toString().toStdString();
    ASSERT_FALSE(countries->items.isEmpty());
    for (const ServerCountryModel& country : countries->items) {
        EXPECT_TRUE(country.withVpn);
        // The translated names are looked up by an upper-case language code.
        EXPECT_FALSE(country.names.value(QStringLiteral("EN")).isEmpty());
    }
}

TEST_F(StandinRepositories, TicketSearchFindsExactlyThatName)
{
    signIn();
    // The name gathers characters with a meaning somewhere on the way: quotes and a backslash in
    // the quoted pattern, percent and underscore as wildcards, plus and ampersand in a query
    // string, and a letter outside ASCII.
    const QString name = QStringLiteral("Über \"50%\" a_b+c&d \\");
    ASSERT_EQ(run(user->createTicket({{QStringLiteral("name"), name}, {QStringLiteral("text"), QStringLiteral("t")},
                                       {QStringLiteral("priority"), 1}, {QStringLiteral("department"), 1}})),
              Either<bool>(true));
    QString escaped = name;
    // Backslashes must be doubled before quotes are escaped. In the other order a quote would
    // first become \" and then \\", and that would end the quoted pattern too early.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // The JSON writer escapes the pattern once more. The single backslash at the end of the name
    // is two in the pattern and four in the JSON text.
    const QString where = QString::fromUtf8(
        OrderedJson::object().set(QStringLiteral("name"), QStringLiteral("ilike(\"%") + escaped + QStringLiteral("%\")")).toJson());
    const auto found = run(user->fetchTickets({{QStringLiteral("where"), where}, {QStringLiteral("sort"), QStringLiteral("-last_message_date")},
                                               {QStringLiteral("page"), 1}, {QStringLiteral("max_results"), 500}}));
    ASSERT_TRUE(found.has_value()) << found.error().toString().toStdString();
    // The limit of 500 leaves room for extra matches, so a pattern that is too broad shows up as
    // more than one item.
    ASSERT_EQ(found->items.size(), 1);
    EXPECT_EQ(found->items[0].name, name);
}

// Covers one refused call on its own and then three at the same time, counting the refresh
// requests across both parts.
TEST_F(StandinRepositories, ExpiredTokensAreRefreshedOnceAndReplayed)
{
    signIn();
    ASSERT_TRUE(run(vpn->fetchVPNServers({{QStringLiteral("page"), 1}, {QStringLiteral("max_results"), 2}})).has_value());
    // The tokens expire on the service side only. The client still holds them and learns of it
    // from the next refused call.
    service->call("POST", QStringLiteral("/control/expire_tokens"), QJsonObject{{QStringLiteral("username"), demoUser}});
    const auto second = run(vpn->fetchVPNServers({{QStringLiteral("page"), 2}, {QStringLiteral("max_results"), 2}}));
    ASSERT_TRUE(second.has_value()) << second.error().toString().toStdString();
    // Page 2 in the answer shows that the replayed request kept its original query.
    EXPECT_EQ(second->page, 2);
    EXPECT_EQ(count(QStringLiteral("/api/auth/refresh")), 1);

    service->call("POST", QStringLiteral("/control/expire_tokens"), QJsonObject{{QStringLiteral("username"), demoUser}});
    // Each Started begins its call without waiting for the result, so all three are under way
    // together when the tokens are refused.
    Started<Either<UserDetailModel>> a(user->fetchUser());
    Started<Either<TrafficQuotaModel>> b(user->fetchTrafficQuota());
    Started<Either<PaginationModel<ServerModel>>> c(vpn->fetchVPNServers({}));
    pumpUntil([&]() { return a.done() && b.done() && c.done(); });
    // The wait may end without the condition being met, so it is checked again before the values
    // are read.
    ASSERT_TRUE(a.done() && b.done() && c.done());
    EXPECT_TRUE(a.value().has_value());
    EXPECT_TRUE(b.value().has_value());
    EXPECT_TRUE(c.value().has_value());
    // The count runs from the start of the test: one refresh for the first expiry and one shared
    // by the three calls. A refresh for each call would give 4.
    EXPECT_EQ(count(QStringLiteral("/api/auth/refresh")), 2);
    EXPECT_EQ(count(QStringLiteral("/api/account/own")), 2);  // refused, then replayed
}

// With the tokens revoked the refresh cannot succeed either, and the caller sees that as its own
// kind of error instead of the plain refusal.
TEST_F(StandinRepositories, RevokedTokensFailTheRefresh)
{
    signIn();
    service->call("POST", QStringLiteral("/control/revoke_tokens"), QJsonObject{{QStringLiteral("username"), demoUser}});
    const auto reply = run(user->fetchUser());
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().kind(), RemoteExceptionKind::refreshTokenFailed);
}

// A 401 for a wrong password means something different from a 401 for an expired token: it must
// reach the caller with its message and start no refresh.
TEST_F(StandinRepositories, AWrongSignInIsRefusedWithoutRefresh)
{
    const auto reply = run(auth->requestLogin(demoUser, QStringLiteral("wrong-password")));
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().kind(), RemoteExceptionKind::serverDefined);
    EXPECT_EQ(reply.error().httpErrorCode(), 401);
    EXPECT_EQ(reply.error().generalMessages().value(QStringLiteral("message")).toString(), QStringLiteral("error.wrong_auth"));
    EXPECT_EQ(count(QStringLiteral("/api/auth/refresh")), 0);
    // A refused sign-in leaves no trace: no session and no stored user name.
    EXPECT_FALSE(run(auth->fetchIsAuth()));
    EXPECT_FALSE(auth->fetchUsername().has_value());
}

// The repository passes on the service's error for a stop without a connection, while the use case
// turns the same situation into success. Both run on the same repository, so the difference comes
// from the use case.
TEST_F(StandinRepositories, StopWhenNotConnectedSucceedsThroughTheUseCase)
{
    signIn();
    const auto direct = run(vpn->setVpnDisconnect());
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(direct.error().generalMessages().value(QStringLiteral("message")).toString(), QStringLiteral("error.vpn.not_connected"));
    SetVpnDisconnectUseCase stop(vpn);
    EXPECT_EQ(run(stop.execute()), Either<bool>(true));
}

// Takes the error statuses one after another, first those the service produces itself and then
// answers set up as faults. Each must keep its HTTP code and arrive as the right kind.
TEST_F(StandinRepositories, ServiceErrorsArriveWithTheirMessages)
{
    signIn();
    // 403: another account's password.
    const auto forbidden = run(user->changePassword(999, QStringLiteral("long-pass-2"), demoPassword));
    ASSERT_FALSE(forbidden.has_value());
    EXPECT_EQ(forbidden.error().kind(), RemoteExceptionKind::serverDefined);
    EXPECT_EQ(forbidden.error().httpErrorCode(), 403);
    // 404: another user's ticket.
    const auto mine = run(user->fetchTickets({}));
    ASSERT_TRUE(mine.has_value());
    // Makes sure ticket 4 is not in the user's own list; otherwise the 404 below would say nothing
    // about other users' tickets.
    for (const TicketModel& ticket : mine->items) {
        ASSERT_NE(ticket.id, 4);
    }
    const auto hidden = run(user->fetchTicketDetail(4));
    ASSERT_FALSE(hidden.has_value());
    EXPECT_EQ(hidden.error().httpErrorCode(), 404);
    EXPECT_EQ(hidden.error().kind(), RemoteExceptionKind::serverDefined);
    // 409: the account exists.
    const auto exists = run(auth->requestRegistration(demoUser, QStringLiteral("long-pass-2"), QString()));
    ASSERT_FALSE(exists.has_value());
    EXPECT_EQ(exists.error().httpErrorCode(), 409);
    EXPECT_EQ(exists.error().generalMessages().value(QStringLiteral("message")).toString(), QStringLiteral("error.username_not_unique"));

    // The fault is limited to POST and to one use, so listing tickets on the same path is not
    // affected and nothing is left over for later calls.
    service->addFault({{QStringLiteral("path"), QStringLiteral("/api/support")},
                       {QStringLiteral("method"), QStringLiteral("POST")},
                       {QStringLiteral("status"), 422},
                       {QStringLiteral("times"), 1},
                       {QStringLiteral("body"), QJsonObject{{QStringLiteral("_status"), QStringLiteral("ERR")},
                                                            {QStringLiteral("_error"), QJsonObject{{QStringLiteral("code"), 422},
                                                                                                  {QStringLiteral("message"), QStringLiteral("Insertion failure")}}},
                                                            {QStringLiteral("_issues"), QJsonObject{{QStringLiteral("name"), QStringLiteral("required field")}}}}}});
    // The fault decides the answer, so the empty ticket is enough here.
    const auto invalid = run(user->createTicket({}));
    ASSERT_FALSE(invalid.has_value());
    EXPECT_EQ(invalid.error().kind(), RemoteExceptionKind::serverDefined);
    EXPECT_EQ(invalid.error().httpErrorCode(), 422);
    EXPECT_FALSE(invalid.error().generalMessages().isEmpty()) << invalid.error().toString().toStdString();

    // A text body is the service's line-form message; an empty one defines nothing.
    const struct {
        const char* text;
        RemoteExceptionKind kind;
        QJsonObject messages;
    } gateways[] = {
        {"<html>Bad gateway</html>", RemoteExceptionKind::serverDefined,
         {{QStringLiteral("error"), QStringLiteral("<html>Bad gateway</html>")}}},
        {"", RemoteExceptionKind::serverUndefined, {{QStringLiteral("message"), QString()}}},
    };
    // Each fault is used up by the one call in its round, so the second row cannot meet the first
    // row's answer.
    for (const auto& g : gateways) {
        service->addFault({{QStringLiteral("path"), QStringLiteral("/api/nation")},
                           {QStringLiteral("status"), 502},
                           {QStringLiteral("times"), 1},
                           {QStringLiteral("text"), QString::fromUtf8(g.text)},
                           {QStringLiteral("content_type"), QStringLiteral("text/html")}});
        const auto gateway = run(main->fetchVpnCountries({}));
        ASSERT_FALSE(gateway.has_value());
        EXPECT_EQ(gateway.error().kind(), g.kind) << g.text;
        EXPECT_EQ(gateway.error().httpErrorCode(), 502) << g.text;
        // The empty body still yields a message member, holding an empty text, so the comparison
        // covers the whole object and not just the kind.
        EXPECT_EQ(gateway.error().generalMessages(), g.messages) << g.text;
    }

    // The status is 200, but the id is the text "1" where the model holds a number. The reply must
    // fail as invalid instead of being converted or losing the item.
    service->addFault({{QStringLiteral("path"), QStringLiteral("/api/network_node")}, {QStringLiteral("status"), 200},
                       {QStringLiteral("times"), 1}, {QStringLiteral("body"), QJsonObject{{QStringLiteral("_items"), QJsonArray{QJsonObject{{QStringLiteral("_id"), QStringLiteral("1")}}}}}}});
    const auto mistyped = run(vpn->fetchVPNServers({}));
    ASSERT_FALSE(mistyped.has_value());
    EXPECT_EQ(mistyped.error().kind(), RemoteExceptionKind::invalidResponse);
}

// Real network traffic is combined with a virtual clock, so the time-out is reached without
// waiting for it.
TEST_F(StandinRepositories, AHungCallTimesOutOnVirtualTime)
{
    signIn();
    service->addFault({{QStringLiteral("path"), QStringLiteral("/api/user/info")}, {QStringLiteral("hang"), true}});
    Started<Either<PersonalInfoModel>> call(user->fetchPersonalInfo());
    // The clock may move only after the service holds the request, so that the time-out hits a
    // call that is really waiting for its answer.
    pumpUntil([&]() {
        return service->hungRequests() == 1;
    });
    EXPECT_FALSE(call.done());
    // Moving by 91 seconds passes the time-out in one step. The result arrives through the event
    // loop, which is why another wait follows.
    timers->advance(91s);
    pumpUntil([&]() { return call.done(); });
    ASSERT_TRUE(call.done());
    ASSERT_FALSE(call.value().has_value());
    EXPECT_EQ(call.value().error().kind(), RemoteExceptionKind::timeout);
    // This fault was set without a limit on its uses, so it is removed explicitly.
    service->call("DELETE", QStringLiteral("/control/faults"));
}

// The same status, 500, is provoked on two paths to show that only the speed test keeps quiet
// about it, though the caller gets the error in both cases.
TEST_F(StandinRepositories, ASpeedTestFailureIsNotReported)
{
    signIn();
    // The collector has to exist before the first failing call, since it counts what is reported
    // while it is in place.
    ReportedErrors reports;
    service->addFault({{QStringLiteral("path"), QStringLiteral("/api/network/test_speed")}, {QStringLiteral("status"), 500}, {QStringLiteral("times"), 1}});
    const auto speed = run(vpn->fetchServerSpeedtest(1));
    ASSERT_FALSE(speed.has_value());
    EXPECT_EQ(speed.error().httpErrorCode(), 500);
    EXPECT_EQ(reports.count(), 0) << reports.errors().join(QLatin1Char('\n')).toStdString();

    service->addFault({{QStringLiteral("path"), QStringLiteral("/api/user/info")}, {QStringLiteral("status"), 500}, {QStringLiteral("times"), 1}});
    EXPECT_FALSE(run(user->fetchPersonalInfo()).has_value());
    // The count of 1 also shows that the collector works, so the 0 above is meaningful.
    EXPECT_EQ(reports.count(), 1);  // the same failure elsewhere is reported
}

// The saved values are the opposite of those expected after signing out, so each reset is visible:
// a server against none, kill switch on against off, recommended off against on.
TEST_F(StandinRepositories, LocalSettingsRoundTripAndResetAfterSignOut)
{
    signIn();
    const auto servers = run(vpn->fetchVPNServers({}));
    ASSERT_TRUE(servers.has_value() && !servers->items.isEmpty());
    // A copy is kept for the comparison with the server read back from the settings.
    const ServerModel server = servers->items.first();
    EXPECT_TRUE(run(user->saveLastConnectedServer(server)));
    EXPECT_TRUE(run(user->saveKillSwitch(true)));
    EXPECT_TRUE(run(user->saveRecommended(false)));
    EXPECT_EQ(user->getLastConnectedServer(), server);
    EXPECT_TRUE(user->getKillSwitch());
    EXPECT_FALSE(user->getRecommended());

    EXPECT_EQ(run(auth->requestLogout()), Either<bool>(true));
    EXPECT_FALSE(user->getLastConnectedServer().has_value());
    EXPECT_FALSE(user->getKillSwitch());
    EXPECT_TRUE(user->getRecommended());
    EXPECT_FALSE(run(auth->fetchIsAuth()));
    // The user name outlives the session, unlike the settings above.
    EXPECT_EQ(auth->fetchUsername().value(), demoUser);
}

}  // namespace
