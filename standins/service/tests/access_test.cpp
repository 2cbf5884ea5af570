/*
 * Checks that one signed-in user can neither read nor change what belongs to another, and that a
 * token stops working when its session ends. The fixture signs in both users before each test and
 * keeps the second one's account and ticket ids as targets. The tests then use those ids with the
 * first user's token, and use the second user's token to show that the records exist and are
 * unchanged. The expected counts come from the demo seed, so a change to the seed has to be
 * matched here.
 */
#include "service_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavix::standin::testing {
namespace {

// Two signed-in users; every id of the other user's records must be refused or invisible.
class AccessTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        m_demo = login(demoUser());
        m_other = login(otherUser());
        m_otherAccount = get(QStringLiteral("/account/own"), m_other).json();
        const QJsonArray tickets = get(QStringLiteral("/support"), m_other).json().value(QStringLiteral("_items")).toArray();
        // Guards the tickets[0] below, and a fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_EQ(tickets.size(), 1);
        m_otherTicket = tickets[0].toObject().value(QStringLiteral("_id")).toInteger();
    }

    qint64 otherId() const { return m_otherAccount.value(QStringLiteral("_id")).toInteger(); }

    QString m_demo;
    QString m_other;
    QJsonObject m_otherAccount;
    qint64 m_otherTicket = 0;
};

TEST_F(AccessTest, AnotherUsersRecordsAreRefused)
{
    const qint64 otherPlan = get(QStringLiteral("/subscription/active"), m_other).json().value(QStringLiteral("_id")).toInteger();
    // A missing plan would read as id 0, and the 404 expected below would then prove nothing.
    ASSERT_GT(otherPlan, 0);
    QString otherSession;
    // Ends with the id of the last session listed; any session of the other user will do as a
    // target.
    for (const QJsonValue& s : get(QStringLiteral("/user/sessions"), m_other).json().value(QStringLiteral("_items")).toArray()) {
        otherSession = QString::number(s.toObject().value(QStringLiteral("_id")).toInteger());
    }
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
    };
    // Records looked up by their own id answer 404, as if they did not exist. Requests that name
    // the other user's account id, in the path or in the body, answer 403.
    const QList<Case> cases = {
        {"read ticket", "GET", QStringLiteral("/support/%1").arg(m_otherTicket), {}, 404},
        {"write to ticket", "POST", QStringLiteral("/support_message"),
         QStringLiteral(R"({"text":"hi","ticket_id":%1})").arg(m_otherTicket).toUtf8(), 404},
        {"change password", "PATCH", QStringLiteral("/account/%1").arg(otherId()),
         QStringLiteral(R"({"password":"hijacked","old_password":"%1"})").arg(password()).toUtf8(), 403},
        {"auto renewal", "PATCH", QStringLiteral("/user_subscription/%1").arg(otherPlan), R"({"auto_renewal":false})", 404},
        {"end session", "DELETE", QStringLiteral("/user/sessions/") + otherSession, {}, 404},
        {"coupon for another", "POST", QStringLiteral("/promo"),
         QStringLiteral(R"({"code":"ABCDEFGHIJ1234","user_id":%1,"active":true,"usage_count":0})").arg(otherId()).toUtf8(),
         403},
    };
    for (const Case& c : cases) {
        // Each case is sent with the first user's token. EXPECT lets the remaining cases run after
        // a failure, and the name tells which one failed.
        const HttpResult reply = call(c.method, c.path, m_demo, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_FALSE(reply.message().isEmpty()) << c.name;
    }
    // The other user's data is unchanged.
    EXPECT_EQ(get(QStringLiteral("/user/sessions"), m_other).json().value(QStringLiteral("_items")).toArray().size(), 2);
    EXPECT_EQ(get(QStringLiteral("/support_message"), m_other).json().value(QStringLiteral("_items")).toArray().size(), 2);
}

TEST_F(AccessTest, ListsShowOnlyTheCallersRecords)
{
    // A missing "_meta" or "total" also reads as 0, so each zero below is paired with a non-zero
    // count from the same route.
    const auto total = [](const HttpResult& reply) {
        return reply.json().value(QStringLiteral("_meta")).toObject().value(QStringLiteral("total")).toInt();
    };
    const QString byOtherTicket = QStringLiteral(R"({"ticket_id":%1})").arg(m_otherTicket);
    // The filter asks for the other user's ticket outright. The same query gives 0 to one user and
    // 2 to the other, so a filter cannot widen what a caller sees.
    EXPECT_EQ(total(get(QStringLiteral("/support_message"), m_demo, {{QStringLiteral("where"), byOtherTicket}})), 0);
    EXPECT_EQ(total(get(QStringLiteral("/support_message"), m_other, {{QStringLiteral("where"), byOtherTicket}})), 2);
    EXPECT_EQ(total(get(QStringLiteral("/support"), m_demo)), 3);
    EXPECT_EQ(total(get(QStringLiteral("/promo"), m_demo)), 1);
    EXPECT_EQ(total(get(QStringLiteral("/lookup/invite"), m_demo)), 2);
    EXPECT_EQ(total(get(QStringLiteral("/lookup/invite"), m_other)), 0);
    EXPECT_EQ(total(get(QStringLiteral("/billing"), m_other)), 1);
    EXPECT_EQ(total(get(QStringLiteral("/user/connection_history"), m_other)), 3);
}

TEST_F(AccessTest, SignedOutCallsOfAccountEndpointsGet401)
{
    // The server list needs a token, although the country list further down does not.
    for (const QString& path : {QStringLiteral("/account/own"), QStringLiteral("/support"), QStringLiteral("/network_node"),
                                QStringLiteral("/balance/own"), QStringLiteral("/user/sessions")}) {
        const HttpResult reply = get(path);
        EXPECT_EQ(reply.status, 401) << path.toStdString();
        EXPECT_EQ(reply.message(), QStringLiteral("error.unauthorized"));
    }
    // Public lists answer without a token.
    EXPECT_EQ(get(QStringLiteral("/nation")).status, 200);
    EXPECT_EQ(get(QStringLiteral("/faq")).status, 200);
}

TEST_F(AccessTest, EndingASessionRevokesItsTokens)
{
    // Signing in again opens a second session for the same user, next to the one from SetUp.
    const QString second = login(demoUser());
    qint64 secondSession = 0;
    for (const QJsonValue& s : get(QStringLiteral("/user/sessions"), second).json().value(QStringLiteral("_items")).toArray()) {
        // "is_current" is relative to the token that asks, so the list is fetched with the second
        // token to find that token's session.
        if (s.toObject().value(QStringLiteral("is_current")).toBool()) {
            secondSession = s.toObject().value(QStringLiteral("_id")).toInteger();
        }
    }
    ASSERT_GT(secondSession, 0);
    // The first token ends the second one's session, which is allowed because both belong to the
    // same user.
    EXPECT_EQ(call("DELETE", QStringLiteral("/user/sessions/%1").arg(secondSession), m_demo).status, 200);
    EXPECT_EQ(get(QStringLiteral("/account/own"), second).status, 401);
    // A revoked token must not be exchanged for a new one either.
    EXPECT_EQ(post(QStringLiteral("/auth/refresh"), {{QStringLiteral("token"), second}}).status, 401);
    // Without an id the call ends the user's other sessions and spares the caller's: one is left,
    // and its token still works.
    EXPECT_EQ(call("DELETE", QStringLiteral("/user/sessions"), m_demo).status, 200);
    EXPECT_EQ(get(QStringLiteral("/user/sessions"), m_demo).json().value(QStringLiteral("_items")).toArray().size(), 1);
    EXPECT_EQ(get(QStringLiteral("/account/own"), m_demo).status, 200);
}

}  // namespace
}  // namespace tavix::standin::testing
