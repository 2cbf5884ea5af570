/*
 * Checks connections from the client's side: which servers an account may start, what the
 * subscription document behind sub_url holds, how a scripted sub_url replaces the normal one, and
 * how favourites show up in the server list. A test logs in, posts to /network/start, and fetches
 * the document from the URL in the reply; /network/stop ends the connection and the URL with it.
 * Server and country numbers belong to the demo data: server 32 lies in country 2, the
 * Netherlands. Besides HTTPS calls, one test opens plain TCP sockets to the ports the document
 * names.
 */
#include "service_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTcpSocket>
#include <QtCore/qtestsupport_core.h>

#include <functional>

namespace tavix::standin::testing {
namespace {

class NetworkTest : public ServiceTest {};

TEST_F(NetworkTest, StartHandsOutASubscriptionDocumentWithASelectorGroup)
{
    const QString token = login(demoUser());
    // Country and server have to belong together; a later test shows that server 32 with country 3
    // is refused.
    const HttpResult started = post(QStringLiteral("/network/start"),
                                    {{QStringLiteral("country_id"), 2}, {QStringLiteral("vpn_server_id"), 32}}, token);
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    const QJsonObject order = started.json();
    EXPECT_EQ(order.value(QStringLiteral("vpn_server_id")).toInt(), 32);
    EXPECT_EQ(order.value(QStringLiteral("country_code")).toString(), QStringLiteral("NL"));
    const QString subUrl = order.value(QStringLiteral("sub_url")).toString();
    // The document lives next to /api and not below it, so the URL is compared with the bare
    // origin.
    ASSERT_TRUE(subUrl.startsWith(origin() + QStringLiteral("/sub/")));

    const HttpResult document = send("GET", subUrl);  // no token: the URL is the credential
    ASSERT_EQ(document.status, 200);
    // The order carries the same document inline, as base64. The fetched copy is parsed and
    // written again before comparing, so its spacing does not matter, while the inline one must
    // match Qt's compact form byte for byte.
    EXPECT_EQ(QByteArray::fromBase64(order.value(QStringLiteral("config")).toString().toLatin1()),
              QJsonDocument(document.json()).toJson(QJsonDocument::Compact));
    // Filled by the loop below. If the document has no selector it stays empty, and the tag check
    // fails.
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
    // The first entry of the selector is the automatic choice, ahead of the single outbounds.
    EXPECT_EQ(selector.value(QStringLiteral("outbounds")).toArray().first().toString(), QStringLiteral("auto"));

    ASSERT_EQ(post(QStringLiteral("/network/stop"), {}, token).status, 200);
    EXPECT_EQ(send("GET", subUrl).status, 404);  // ended with the connection
    // A second stop finds no connection and is reported as an error, not silently accepted.
    const HttpResult again = post(QStringLiteral("/network/stop"), {}, token);
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.message(), QStringLiteral("error.vpn.not_connected"));
    // The connection just ended is expected at the head of the history, with the country written
    // out as a name where the order had a code.
    const QJsonObject last = get(QStringLiteral("/user/connection_history"), token)
                                 .json()
                                 .value(QStringLiteral("_items"))
                                 .toArray()
                                 .first()
                                 .toObject();
    EXPECT_EQ(last.value(QStringLiteral("status")).toString(), QStringLiteral("success"));
    EXPECT_EQ(last.value(QStringLiteral("server_country")).toString(), QStringLiteral("Netherlands"));
}

// An engine's URL test connects to each outbound: they all lead to loopback ports of the
// stand-in that accept (and close), so every outbound of the picker gets a delay.
TEST_F(NetworkTest, EveryProtocolOutboundLeadsToALoopbackPortThatAccepts)
{
    const QString token = login(demoUser());
    const HttpResult started = post(QStringLiteral("/network/start"),
                                    {{QStringLiteral("country_id"), 2}, {QStringLiteral("vpn_server_id"), 32}}, token);
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    const HttpResult document = send("GET", started.json().value(QStringLiteral("sub_url")).toString());
    ASSERT_EQ(document.status, 200);
    // Holds each port once, so its size at the end is the number of different ports, however many
    // outbounds share one.
    QSet<int> ports;
    for (const QJsonValue& value : document.json().value(QStringLiteral("outbounds")).toArray()) {
        const QJsonObject outbound = value.toObject();
        if (!outbound.contains(QStringLiteral("server"))) {
            continue;  // the groups and "direct"
        }
        const QString tag = outbound.value(QStringLiteral("tag")).toString();
        EXPECT_EQ(outbound.value(QStringLiteral("server")).toString(), QStringLiteral("127.0.0.1")) << tag.toStdString();
        const int port = outbound.value(QStringLiteral("server_port")).toInt();
        ports.insert(port);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        // connectToHost() returns before the connection stands. qWaitFor() keeps the event loop
        // running meanwhile, so the socket can report its progress, and gives up after five
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
            << tag.toStdString() << ": " << socket.errorString().toStdString();
        // The stand-in closes what it accepted.
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000))
            << tag.toStdString();
    }
    EXPECT_EQ(ports.size(), 3) << "vless, trojan and shadowsocks on ports of their own";
}

TEST_F(NetworkTest, StartRefusesServersOutsideTheCountryAndPaidServersWithoutAPlan)
{
    const QString token = login(demoUser());
    // Server 32 exists but not in country 3, and that counts as not found.
    EXPECT_EQ(post(QStringLiteral("/network/start"), {{QStringLiteral("country_id"), 3}, {QStringLiteral("vpn_server_id"), 32}},
                   token)
                  .status,
              404);
    // A server without its country is an incomplete request, hence 400 and not 404.
    EXPECT_EQ(post(QStringLiteral("/network/start"), {{QStringLiteral("vpn_server_id"), 32}}, token).status, 400);

    // Makes an account and gives it no plan. It gets the common test password because login()
    // sends that one for every user.
    control("POST", QStringLiteral("/users"),
            {{QStringLiteral("username"), QStringLiteral("free@tavix.test")}, {QStringLiteral("password"), password()}});
    const QString free = login(QStringLiteral("free@tavix.test"));
    // Naming a country without a server is a valid request, so the refusal comes from the missing
    // plan and not from the form of the body.
    const HttpResult paid = post(QStringLiteral("/network/start"), {{QStringLiteral("country_id"), 10}}, free);
    EXPECT_EQ(paid.status, 403);
    EXPECT_EQ(paid.message(), QStringLiteral("error.vpn.subscription_required"));
    // With auto the caller names neither country nor server, and an account without a plan still
    // gets a connection.
    const HttpResult automatic = post(QStringLiteral("/network/start"), {{QStringLiteral("auto"), true}}, free);
    ASSERT_EQ(automatic.status, 200);
    EXPECT_LE(automatic.json().value(QStringLiteral("country_id")).toInt(), 5);  // free servers only
}

TEST_F(NetworkTest, NextSubUrlReplacesTheSubscriptionOfOneStartOnly)
{
    const QString token = login(demoUser());
    const QJsonObject body{{QStringLiteral("country_id"), 2}, {QStringLiteral("vpn_server_id"), 32}};
    // Starts a connection and hands back its URL. The loop below calls it again and again without
    // a stop, so a start must also succeed while a connection is open.
    const auto subUrlOfNextStart = [&] {
        const HttpResult started = post(QStringLiteral("/network/start"), body, token);
        EXPECT_EQ(started.status, 200) << started.body.toStdString();
        return started.json().value(QStringLiteral("sub_url")).toString();
    };
    // Pairs the kind sent to the control endpoint with a check of the URL that the next start
    // returns. Two checks capture this because they send a request through the fixture.
    const struct {
        const char* kind;
        std::function<void(const QString&)> check;
    } cases[] = {
        {"empty", [](const QString& url) { EXPECT_TRUE(url.isEmpty()); }},
        {"unparsable", [](const QString& url) { EXPECT_FALSE(QUrl(url, QUrl::StrictMode).isValid()) << url.toStdString(); }},
        {"closed_port", [this](const QString& url) {
             // Nothing listens there, so no HTTP status exists and only the network error tells
             // what happened.
             EXPECT_EQ(send("GET", url).error, QNetworkReply::ConnectionRefusedError) << url.toStdString();
         }},
        {"untrusted_tls", [this](const QString& url) {
             // The document is there, behind a certificate the client does not trust.
             EXPECT_FALSE(url.startsWith(origin()));
             EXPECT_EQ(send("GET", url).error, QNetworkReply::SslHandshakeFailedError) << url.toStdString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Has to come before the start it is meant for, as it changes the next sub_url and not one
        // already handed out.
        ASSERT_EQ(control("POST", QStringLiteral("/next_sub_url"), {{QStringLiteral("kind"), QLatin1String(c.kind)}}).status, 200);
        c.check(subUrlOfNextStart());
        // The replacement was used up by the start above. This one must give a working URL again,
        // which also leaves a clean state for the next kind.
        const QString normal = subUrlOfNextStart();
        EXPECT_TRUE(normal.startsWith(origin() + QStringLiteral("/sub/")));
        EXPECT_EQ(send("GET", normal).status, 200);
    }
    EXPECT_EQ(control("POST", QStringLiteral("/next_sub_url"), {{QStringLiteral("kind"), QStringLiteral("other")}}).status, 400);
}

TEST_F(NetworkTest, FavouritesFollowTheServerList)
{
    const QString token = login(demoUser());
    // Reads the flag through the server list, filtered to one id: for 12 the filter is {"_id":12}.
    // The favourites are thus checked where a client sees them, not where they are stored.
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
    // Shows that server 12 is no favourite in the demo data, so the later true comes from the
    // POST.
    EXPECT_FALSE(favourite(12));
    EXPECT_EQ(post(QStringLiteral("/favorites/servers"), {{QStringLiteral("server_id"), 12}}, token).status, 201);
    EXPECT_TRUE(favourite(12));
    EXPECT_EQ(call("DELETE", QStringLiteral("/favorites/servers/12"), token).status, 200);
    EXPECT_FALSE(favourite(12));
    // Removing it twice is not accepted: the second call finds nothing to delete.
    EXPECT_EQ(call("DELETE", QStringLiteral("/favorites/servers/12"), token).status, 404);
    EXPECT_EQ(post(QStringLiteral("/favorites/servers"), {{QStringLiteral("server_id"), 9999}}, token).status, 404);
    // An id that is no number is answered like an unknown one, with 404 and not 400.
    EXPECT_EQ(call("DELETE", QStringLiteral("/favorites/servers/abc"), token).status, 404);
}

}  // namespace
}  // namespace tavix::standin::testing
