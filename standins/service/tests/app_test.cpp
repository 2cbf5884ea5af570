/*
 * Exercises the client-log upload, the app configuration and the accounts set up through the
 * control interface, all over HTTP against the running service. The tests act as a client through
 * get() and post() with the demo user's token, while control() changes or inspects the service's
 * state from outside. Exact counts, such as one stored log batch, hold only if a test begins
 * without records left by another.
 */
#include "service_fixture.h"

#include <QDateTime>
#include <QJsonArray>

namespace tavix::standin::testing {
namespace {

class AppTest : public ServiceTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because login() already sends a request to the service.
        ServiceTest::SetUp();
        m_token = login(demoUser());
    }

    QString m_token;
};

TEST_F(AppTest, UploadedClientLogsAreKeptOnce)
{
    const QJsonObject batch{{QStringLiteral("id"), QStringLiteral("batch-1")},
                            {QStringLiteral("device_id"), QStringLiteral("dev")},
                            {QStringLiteral("logs"), QJsonArray{QJsonObject{{QStringLiteral("seq"), 1}},
                                                                QJsonObject{{QStringLiteral("seq"), 2}}}}};
    EXPECT_EQ(post(QStringLiteral("/app/logs"), batch, m_token).json().value(QStringLiteral("accepted")).toInt(), 2);
    // The identical batch is sent again: both entries now count as duplicates, and the single
    // stored record checked below shows that the repeat added nothing.
    EXPECT_EQ(post(QStringLiteral("/app/logs"), batch, m_token).json().value(QStringLiteral("duplicates")).toInt(), 2);
    EXPECT_EQ(post(QStringLiteral("/app/logs"), {{QStringLiteral("logs"), QJsonArray{}}}, m_token).status, 400);
    const QJsonArray stored = control("GET", QStringLiteral("/client_logs")).json().value(QStringLiteral("_items")).toArray();
    // An assertion rather than an expectation, so that stored[0] is never read from an empty
    // array.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("batch")).toObject().value(QStringLiteral("device_id")).toString(),
              QStringLiteral("dev"));

}

TEST_F(AppTest, ConfigurationIsServedEvenForAStaleTokenAndCanBeChanged)
{
    // Expiry comes before the request, so m_token is already stale when the configuration is
    // fetched with it, and 200 is still expected.
    control("POST", QStringLiteral("/expire_tokens"));
    control("POST", QStringLiteral("/app_config"), {{QStringLiteral("config_ttl_sec"), 60}});
    const HttpResult reply = get(QStringLiteral("/app/config"), m_token, {{QStringLiteral("platform"), QStringLiteral("windows")}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().value(QStringLiteral("config_ttl_sec")).toInt(), 60);
    EXPECT_EQ(reply.json().value(QStringLiteral("update")).toObject().value(QStringLiteral("status")).toString(),
              QStringLiteral("none"));
    EXPECT_TRUE(reply.json().value(QStringLiteral("links")).toObject().value(QStringLiteral("site")).toString().startsWith(
        QStringLiteral("https://")));
}

}  // namespace
// Creates an account with two described plans and reads them back as that user. The checks rely on
// order: type 5 is expected first and type 2 last.
TEST_F(AppTest, ControlUsersGetThePlansATestDescribes)
{
    const QJsonObject plans{
        {QStringLiteral("username"), QStringLiteral("planned@tavix.test")},
        {QStringLiteral("password"), password()},
        {QStringLiteral("plans"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), 5}, {QStringLiteral("auto_renewal"), true}, {QStringLiteral("hours_left"), 48}},
                    QJsonObject{{QStringLiteral("type"), 2}}}}};
    ASSERT_EQ(control("POST", QStringLiteral("/users"), plans).status, 201);
    const QString token = login(QStringLiteral("planned@tavix.test"));
    const QJsonArray active = get(QStringLiteral("/account/own"), token,
                                  {{QStringLiteral("embedded"), QStringLiteral(R"({"_active_plans":1})")}})
                                  .json()
                                  .value(QStringLiteral("_active_plans"))
                                  .toArray();
    ASSERT_EQ(active.size(), 2);
    const QJsonObject vip = active.first().toObject();
    EXPECT_EQ(vip.value(QStringLiteral("type_")).toInt(), 5);
    EXPECT_EQ(vip.value(QStringLiteral("state")).toInt(), 1);
    EXPECT_TRUE(vip.value(QStringLiteral("auto_renewal")).toBool());
    const QDateTime expires = QDateTime::fromString(vip.value(QStringLiteral("expire_date")).toString(), Qt::ISODate);
    // 48 hours are 172800 seconds. The margin of 120 seconds covers the time that passes between
    // creating the plan and reading the clock here.
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(expires), 48 * 3600, 120);
    // The second plan was described without auto_renewal, so this checks the value used when the
    // field is left out.
    EXPECT_FALSE(active.last().toObject().value(QStringLiteral("auto_renewal")).toBool());
}

}  // namespace tavix::standin::testing
