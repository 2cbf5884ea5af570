/*
 * Pins how ServerModel travels to and from JSON. A filled and an empty server must survive a write
 * and read, the written members keep a fixed order, and reading is lenient about missing or null
 * members but strict about wrong types. The text form is checked on the same filled server. Reads
 * go through JsonReader, and a bad document ends in JsonFormatError.
 */
#include "domain/src/entity/server_model.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tavix {
namespace {

ServerModel readServer(const QByteArray& json)
{
    return ServerModel::fromJson(JsonReader::parseObject(json));
}

// Fills the members with non-empty values, so one lost on writing or reading makes the round trip
// unequal. A member added to ServerModel should be filled here too, or its loss would go
// unnoticed.
ServerModel fullServer()
{
    ServerModel server;
    server.id = 42;
    server.created = QStringLiteral("2024-01-02T03:04:05Z");
    server.updated = QStringLiteral("2024-02-02T03:04:05Z");
    server.active = true;
    server.countryId = 7;
    server.domain = QStringLiteral("de1.example.net");
    server.ip = QStringLiteral("203.0.113.9");
    server.description = QStringLiteral("Frankfurt");
    server.activeClients = 11;
    server.maxClients = 500;
    server.proto = 3;
    server.forFreeUse = true;
    server.isPrivate = true;
    server.privateInUsage = true;
    server.alive = true;
    server.appState = true;
    server.activeSessions = 9;
    server.connectInfo = QStringLiteral("info");
    server.lastAliveDate = QStringLiteral("2024-03-01");
    server.deployDate = QStringLiteral("2024-01-01");
    server.deploySucceeded = true;
    server.deployManual = true;
    server.provider = QStringLiteral("prov");
    server.hosting = QStringLiteral("host");
    server.diskUsagePercent = 55;
    server.serverGroupId = 4;
    server.flagPathIcon = QStringLiteral("DE");
    server.country.id = 7;
    server.country.names = {{QStringLiteral("EN"), QStringLiteral("Germany")},
                            {QStringLiteral("RU"), QStringLiteral("Германия")}};
    server.country.name = QStringLiteral("Germany");
    server.country.created = QStringLiteral("c");
    server.country.updated = QStringLiteral("u");
    server.country.isoName = QStringLiteral("DE");
    server.country.isoName3 = QStringLiteral("DEU");
    server.country.withVpn = true;
    server.country.flagPathIcon = QStringLiteral("DE");
    server.isFavourite = true;
    return server;
}

TEST(ServerModel, WrittenTextReadsBackAsAnEqualServer)
{
    const ServerModel server = fullServer();
    // The first toJson() builds the JSON value, the second turns it into the text that is parsed
    // again.
    EXPECT_EQ(readServer(server.toJson().toJson()), server);
    EXPECT_EQ(ServerModel::fromJson(JsonReader::parseObject(ServerModel().toJson().toJson())), ServerModel());
}

TEST(ServerModel, WritesEveryMemberInFieldOrder)
{
    const QByteArray text = ServerModel().toJson().toJson();
    // These are the JSON names, which can differ from the C++ ones: the field isPrivate is written
    // as private.
    const QStringList keys = {"id", "created", "updated", "active", "countryId", "domain", "ip", "description",
                              "activeClients", "maxClients", "proto", "forFreeUse", "private", "privateInUsage",
                              "alive", "appState", "activeSessions", "connectInfo", "lastAliveDate", "deployDate",
                              "deploySucceeded", "deployManual", "provider", "hosting", "diskUsagePercent",
                              "serverGroupId", "flagPathIcon", "country", "isFavourite"};
    qsizetype last = -1;
    for (const QString& key : keys) {
        // Searching with quotes and colon keeps private from matching privateInUsage. Names such
        // as id and created occur again inside country, but that object comes near the end, so the
        // first hit is the server's own.
        const qsizetype at = text.indexOf("\"" + key.toUtf8() + "\":");
        // A missing key gives -1, which is not above last even on the first pass, so absence and
        // wrong order fail alike.
        ASSERT_GT(at, last) << key.toStdString();
        last = at;
    }
    // An empty country is written as a full object with default members, not as null or left out.
    EXPECT_TRUE(text.contains("\"country\":{\"id\":0,\"names\":{},\"name\":\"\""));
}

struct ReadCase {
    const char* json;
    ServerModel expected;
};

ServerModel withId(qint64 id)
{
    ServerModel server;
    server.id = id;
    return server;
}

TEST(ServerModel, ReadsMissingAndNullAsDefaultsAndTruncatesNumbers)
{
    // Fractions are cut toward zero: 12.9 becomes 12 and -3.5 becomes -3, not -4. An empty country
    // object equals an absent one, and unknown members are skipped whatever they hold.
    const ReadCase cases[] = {
        {"{}", ServerModel()},
        {"{\"country\":null}", ServerModel()},
        {"{\"country\":{}}", ServerModel()},
        {"{\"id\":12.9}", withId(12)},
        {"{\"id\":-3.5}", withId(-3)},
        {"{\"id\":null,\"ip\":null,\"alive\":null}", ServerModel()},
        {"{\"id\":5,\"unknown\":[1,2]}", withId(5)},
        {"{\"country\":{\"names\":{}}}", ServerModel()},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(readServer(c.json), c.expected) << c.json;
    }
}

TEST(ServerModel, WrongMemberTypeFailsTheRead)
{
    // Values are not converted between JSON types: the string 12 is no number and 1 is no bool.
    // One bad entry in names fails the whole read even after a good one, and 1e300 fails because
    // it does not fit in a qint64.
    const char* cases[] = {
        "{\"id\":\"12\"}",
        "{\"ip\":5}",
        "{\"alive\":1}",
        "{\"country\":[]}",
        "{\"country\":\"DE\"}",
        "{\"country\":{\"names\":{\"EN\":\"Germany\",\"RU\":5}}}",
        "{\"country\":{\"names\":[]}}",
        "{\"id\":1e300}",
    };
    for (const char* json : cases) {
        EXPECT_THROW(readServer(json), JsonFormatError) << json;
    }
}

TEST(ServerModel, TextFormNamesTypeAndFields)
{
    const QString text = fullServer().toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("ServerModel(id: 42, created: ")));
    // The text form uses the JSON name private, not isPrivate.
    EXPECT_TRUE(text.contains(QStringLiteral("private: true")));
    // The nested country prints with its own type name, and its names appear as key and value
    // pairs with EN before RU.
    EXPECT_TRUE(text.contains(QStringLiteral("country: ServerCountryModel(id: 7, names: {EN: Germany, RU: ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("isFavourite: true)")));
}

}  // namespace
}  // namespace tavix
