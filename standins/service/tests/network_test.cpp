#include "service_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavix::standin::testing {
namespace {

class NetworkTest : public ServiceTest {};

TEST_F(NetworkTest, StartHandsOutASubscriptionDocumentWithASelectorGroup)
{
    const QString token = login(demoUser());
    const HttpResult started = post(QStringLiteral("/network/start"),
                                    {{QStringLiteral("country_id"), 2}, {QStringLiteral("vpn_server_id"), 32}}, token);
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    const QJsonObject order = started.json();
    EXPECT_EQ(order.value(QStringLiteral("vpn_server_id")).toInt(), 32);
    EXPECT_EQ(order.value(QStringLiteral("country_code")).toString(), QStringLiteral("NL"));
    const QString subUrl = order.value(QStringLiteral("sub_url")).toString();
    ASSERT_TRUE(subUrl.startsWith(origin() + QStringLiteral("/sub/")));

    const HttpResult document = send("GET", subUrl);  // no token: the URL is the credential
    ASSERT_EQ(document.status, 200);
    EXPECT_EQ(QByteArray::fromBase64(order.value(QStringLiteral("config")).toString().toLatin1()),
              QJsonDocument(document.json()).toJson(QJsonDocument::Compact));
    QJsonObject selector;
    QStringList types;
    for (const QJsonValue& outbound : document.json().value(QStringLiteral("outbounds")).toArray()) {
        types.push_back(outbound.toObject().value(QStringLiteral("type")).toString());
        if (types.last() == QLatin1String("selector")) {
            selector = outbound.toObject();
        }
    }
    EXPECT_TRUE(types.contains(QStringLiteral("vless")) && types.contains(QStringLiteral("shadowsocks")));
    EXPECT_EQ(selector.value(QStringLiteral("tag")).toString(), QStringLiteral("proxy"));
    EXPECT_EQ(selector.value(QStringLiteral("outbounds")).toArray().first().toString(), QStringLiteral("auto"));

    ASSERT_EQ(post(QStringLiteral("/network/stop"), {}, token).status, 200);
    EXPECT_EQ(send("GET", subUrl).status, 404);  // ended with the connection
    const HttpResult again = post(QStringLiteral("/network/stop"), {}, token);
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.message(), QStringLiteral("error.vpn.not_connected"));
    const QJsonObject last = get(QStringLiteral("/user/connection_history"), token)
                                 .json()
                                 .value(QStringLiteral("_items"))
                                 .toArray()
                                 .first()
                                 .toObject();
    EXPECT_EQ(last.value(QStringLiteral("status")).toString(), QStringLiteral("success"));
    EXPECT_EQ(last.value(QStringLiteral("server_country")).toString(), QStringLiteral("Netherlands"));
}

TEST_F(NetworkTest, StartRefusesServersOutsideTheCountryAndPaidServersWithoutAPlan)
{
    const QString token = login(demoUser());
    EXPECT_EQ(post(QStringLiteral("/network/start"), {{QStringLiteral("country_id"), 3}, {QStringLiteral("vpn_server_id"), 32}},
                   token)
                  .status,
              404);
    EXPECT_EQ(post(QStringLiteral("/network/start"), {{QStringLiteral("vpn_server_id"), 32}}, token).status, 400);

    control("POST", QStringLiteral("/users"),
            {{QStringLiteral("username"), QStringLiteral("free@tavix.test")}, {QStringLiteral("password"), password()}});
    const QString free = login(QStringLiteral("free@tavix.test"));
    const HttpResult paid = post(QStringLiteral("/network/start"), {{QStringLiteral("country_id"), 10}}, free);
    EXPECT_EQ(paid.status, 403);
    EXPECT_EQ(paid.message(), QStringLiteral("error.vpn.subscription_required"));
    const HttpResult automatic = post(QStringLiteral("/network/start"), {{QStringLiteral("auto"), true}}, free);
    ASSERT_EQ(automatic.status, 200);
    EXPECT_LE(automatic.json().value(QStringLiteral("country_id")).toInt(), 5);  // free servers only
}

TEST_F(NetworkTest, FavouritesFollowTheServerList)
{
    const QString token = login(demoUser());
    const auto favourite = [&](int server) {
        return get(QStringLiteral("/network_node"), token, {{QStringLiteral("where"), QStringLiteral(R"({"_id":%1})").arg(server)}})
            .json()
            .value(QStringLiteral("_items"))
            .toArray()
            .first()
            .toObject()
            .value(QStringLiteral("is_favorite"))
            .toBool();
    };
    EXPECT_FALSE(favourite(12));
    EXPECT_EQ(post(QStringLiteral("/favorites/servers"), {{QStringLiteral("server_id"), 12}}, token).status, 201);
    EXPECT_TRUE(favourite(12));
    EXPECT_EQ(call("DELETE", QStringLiteral("/favorites/servers/12"), token).status, 200);
    EXPECT_FALSE(favourite(12));
    EXPECT_EQ(call("DELETE", QStringLiteral("/favorites/servers/12"), token).status, 404);
    EXPECT_EQ(post(QStringLiteral("/favorites/servers"), {{QStringLiteral("server_id"), 9999}}, token).status, 404);
    EXPECT_EQ(call("DELETE", QStringLiteral("/favorites/servers/abc"), token).status, 404);
}

}  // namespace
}  // namespace tavix::standin::testing
