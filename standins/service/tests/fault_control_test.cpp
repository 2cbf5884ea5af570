/*
 * Drives the control endpoints for fault rules and for the request journal, then checks what
 * ordinary API calls get back. A POST to /control/faults installs a rule, calls that match it get
 * the scripted status, body or delay, and a DELETE on the same path drops the rules and lets held
 * requests go. The journal under /control/requests is read back to see what the service recorded
 * of earlier calls. The fixture starts a new service for each test, so a rule left in place does
 * not reach the next one.
 */
#include "service_fixture.h"

#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"

#include <QJsonArray>

namespace tavix::standin::testing {
namespace {

class FaultControlTest : public ServiceTest {};

// Wraps the completion in a task, because the tests are plain functions and hand a task to the
// blocking await helper. It is taken by value, so the coroutine keeps its own copy while it is
// suspended.
QCoro::Task<> held(Completion<> completion)
{
    co_await completion;
}

TEST_F(FaultControlTest, AFailingBaseLeavesTheOthersHealthy)
{
    // The rule names base 1, counted from 0, and the full path with /api, which the fixture's
    // api() otherwise adds. Bases 0 and 2 get the same request below and must still answer 200.
    ASSERT_EQ(control("POST", QStringLiteral("/faults"),
                      {{QStringLiteral("base"), 1}, {QStringLiteral("path"), QStringLiteral("/api/ping")},
                       {QStringLiteral("status"), 502}})
                  .status,
              201);
    const HttpResult failed = send("GET", api(QStringLiteral("/ping"), 1));
    EXPECT_EQ(failed.status, 502);
    // The rule gives a status but no code, text or body, so this is the message a fault carries by
    // default.
    EXPECT_EQ(failed.message(), QStringLiteral("error.test_fault"));
    EXPECT_EQ(send("GET", api(QStringLiteral("/ping"), 0)).status, 200);
    EXPECT_EQ(send("GET", api(QStringLiteral("/ping"), 2)).status, 200);
}

TEST_F(FaultControlTest, ScriptedRepliesCarryAnyBodyStatusAndCode)
{
    // Each row holds only what differs; the loop adds path and times. A code is wrapped into a
    // message object, a body is sent as compact JSON of whatever type it has, and a text goes out
    // unchanged, as text/plain unless content_type says otherwise. False, null and the empty text
    // are there because they are easily mistaken for a value that was not given.
    const struct {
        const char* name;
        QJsonObject rule;
        int status;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"code", {{QStringLiteral("status"), 409}, {QStringLiteral("code"), QStringLiteral("error.conflict")}}, 409,
         R"({"message":"error.conflict"})", "application/json"},
        {"bare false", {{QStringLiteral("status"), 200}, {QStringLiteral("body"), false}}, 200, "false", "application/json"},
        {"null", {{QStringLiteral("status"), 200}, {QStringLiteral("body"), QJsonValue(QJsonValue::Null)}}, 200, "null",
         "application/json"},
        {"array", {{QStringLiteral("status"), 200}, {QStringLiteral("body"), QJsonArray{1, 2}}}, 200, "[1,2]", "application/json"},
        {"issues", {{QStringLiteral("status"), 422}, {QStringLiteral("body"), QJsonObject{{QStringLiteral("_issues"), QJsonObject{{QStringLiteral("name"), QStringLiteral("required")}}}}}},
         422, R"({"_issues":{"name":"required"}})", "application/json"},
        {"text", {{QStringLiteral("status"), 502}, {QStringLiteral("text"), QStringLiteral("Bad gateway")}, {QStringLiteral("content_type"), QStringLiteral("text/html")}},
         502, "Bad gateway", "text/html"},
        {"empty text", {{QStringLiteral("status"), 500}, {QStringLiteral("text"), QString()}}, 500, "", "text/plain"},
    };
    for (const auto& c : cases) {
        QJsonObject rule = c.rule;
        rule.insert(QStringLiteral("path"), QStringLiteral("/api/ping"));
        // One use per rule: the request below spends it, so it cannot answer for the next row,
        // which uses the same path.
        rule.insert(QStringLiteral("times"), 1);
        ASSERT_EQ(control("POST", QStringLiteral("/faults"), rule).status, 201) << c.name;
        const HttpResult reply = send("GET", api(QStringLiteral("/ping")));
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.body, c.body) << c.name;
        // Only the start is compared, since a content type may be followed by parameters such as a
        // charset.
        EXPECT_TRUE(reply.contentType.startsWith(c.contentType)) << c.name << ": " << reply.contentType.constData();
    }
    // A rule may give body or text but not both, so this one is refused.
    EXPECT_EQ(control("POST", QStringLiteral("/faults"),
                      {{QStringLiteral("path"), QStringLiteral("/api/ping")}, {QStringLiteral("body"), 1},
                       {QStringLiteral("text"), QStringLiteral("x")}})
                  .status,
              400);
}

TEST_F(FaultControlTest, CountedFaultsWithRetryAfterEndByThemselves)
{
    // The wildcard also covers /api/app/config, so it is the method that keeps the GET below out
    // of the rule. With times at 2, the two POSTs in the loop get 429 and the third gets 200
    // without the rule being deleted.
    control("POST", QStringLiteral("/faults"),
            {{QStringLiteral("path"), QStringLiteral("/api/app/*")}, {QStringLiteral("method"), QStringLiteral("POST")},
             {QStringLiteral("status"), 429}, {QStringLiteral("times"), 2}, {QStringLiteral("retry_after"), 30}});
    const QJsonObject batch{{QStringLiteral("id"), QStringLiteral("b1")}, {QStringLiteral("logs"), QJsonArray{}}};
    for (int i = 0; i < 2; ++i) {
        const HttpResult limited = post(QStringLiteral("/app/logs"), batch);
        EXPECT_EQ(limited.status, 429);
        EXPECT_EQ(limited.header("Retry-After"), "30");
    }
    EXPECT_EQ(get(QStringLiteral("/app/config")).status, 200);  // GET is not matched
    EXPECT_EQ(post(QStringLiteral("/app/logs"), batch).status, 200);
}

TEST_F(FaultControlTest, AHangingRequestWaitsUntilReleased)
{
    control("POST", QStringLiteral("/faults"),
            {{QStringLiteral("path"), QStringLiteral("/api/system/status")}, {QStringLiteral("hang"), true}});
    Completion<> arrived;
    // The listener has to be in place before the request is sent, or its arrival could be missed.
    // It completes a captured copy of arrived while the test waits on another, so the copies must
    // share one state.
    m_service->setHeldListener([arrived]() mutable { arrived.complete(); });
    QNetworkReply* hanging = start("GET", api(QStringLiteral("/system/status")));
    // Without this wait the next check would prove nothing, because a request that has not reached
    // the service is unfinished too.
    tavix::testing::await(held(arrived));

    EXPECT_FALSE(hanging->isFinished());
    EXPECT_EQ(control("GET", QStringLiteral("/faults")).json().value(QStringLiteral("hung_requests")).toInt(), 1);
    EXPECT_EQ(send("GET", api(QStringLiteral("/ping"), 1)).status, 200);  // the rest still answers

    // This does two things the checks below rely on: the held request ends with 503, and the rule
    // is gone, so the same path then answers 200.
    control("DELETE", QStringLiteral("/faults"));
    const HttpResult released = finish(hanging);
    EXPECT_EQ(released.status, 503);
    EXPECT_EQ(get(QStringLiteral("/system/status")).status, 200);
}

TEST_F(FaultControlTest, TheJournalShowsWhatWasSentWithoutSecrets)
{
    // Empties the journal first, so that the counts of 1 below cover only the login and the
    // account call that follow.
    control("DELETE", QStringLiteral("/requests"));
    const QString token = login(demoUser());
    get(QStringLiteral("/account/own"), token, {{QStringLiteral("embedded"), QStringLiteral(R"({"_last_plan":1})")}},
        {{"Accept-Language", "uk"}});

    // The journal is filtered by the full path, /api included. control() appends its path
    // unchanged, so the query string can be written straight into it.
    const QJsonArray logins = control("GET", QStringLiteral("/requests?path=/api/auth/login")).json().value(QStringLiteral("_items")).toArray();
    ASSERT_EQ(logins.size(), 1);
    const QJsonObject body = logins[0].toObject().value(QStringLiteral("body")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("username")).toString(), demoUser());
    // The password is replaced by a fixed mask, while the user name stays readable.
    EXPECT_EQ(body.value(QStringLiteral("password")).toString(), QStringLiteral("***"));

    const QJsonArray own = control("GET", QStringLiteral("/requests?path=/api/account/own")).json().value(QStringLiteral("_items")).toArray();
    ASSERT_EQ(own.size(), 1);
    const QJsonObject entry = own[0].toObject();
    // The fixture percent-encodes the value on the way out; the journal gives it back decoded.
    EXPECT_EQ(entry.value(QStringLiteral("query")).toObject().value(QStringLiteral("embedded")).toString(),
              QStringLiteral(R"({"_last_plan":1})"));
    const QJsonObject headers = entry.value(QStringLiteral("headers")).toObject();
    // The header was sent as Accept-Language, and the journal lists names in lower case.
    EXPECT_EQ(headers.value(QStringLiteral("accept-language")).toString(), QStringLiteral("uk"));
    const QString authorization = headers.value(QStringLiteral("authorization")).toString();
    EXPECT_FALSE(authorization.contains(token));
    // The scheme stays and the token becomes its digest, so entries of one token can still be
    // matched without showing it.
    EXPECT_EQ(authorization, QStringLiteral("Bearer ") + RequestJournal::digest(token.toUtf8()));
}

}  // namespace
}  // namespace tavix::standin::testing
