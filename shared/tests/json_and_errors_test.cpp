/*
 * Pins down how JSON is read and written, how strict Base64 decoding treats odd input, and how the
 * error values compare, copy, print and travel inside an Either. The reading tests parse a literal
 * with JsonReader and ask for typed members, where null or absent is fine and a wrong type throws
 * JsonFormatError. The writing tests build or wrap a value in OrderedJson and compare the
 * resulting bytes. No fixture or state is shared between the tests.
 */
#include "shared/errors/either.h"
#include "shared/errors/format_error.h"
#include "shared/errors/remote_exception.h"
#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"
#include "shared/utils/text_codec.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <optional>

namespace tavix {
namespace {

// An explicit null and an absent member read alike: name and nested are there as null, the others
// not at all. has() answers false for a null member too, so it can't tell the two apart.
TEST(JsonReader, MissingOrNullMembersReadAsDefaults)
{
    const auto reader = JsonReader::parseObject(R"({"name": null, "nested": null})");
    EXPECT_EQ(reader.text(QStringLiteral("name")), QString());
    EXPECT_FALSE(reader.flag(QStringLiteral("active")));
    EXPECT_EQ(reader.integer(QStringLiteral("count")), 0);
    EXPECT_EQ(reader.number(QStringLiteral("price")), 0.0);
    EXPECT_FALSE(reader.optText(QStringLiteral("name")).has_value());
    EXPECT_TRUE(reader.child(QStringLiteral("nested")).object().isEmpty());
    EXPECT_TRUE(reader.texts(QStringLiteral("list")).isEmpty());
    EXPECT_FALSE(reader.has(QStringLiteral("name")));
}

TEST(JsonReader, NumbersOfAnyFormTruncateTowardZero)
{
    // Cutting toward zero makes -2.9 into -2, where rounding down would give -3. A fraction or an
    // exponent in the source is no error, so 1e3 reads as 1000.
    const auto reader = JsonReader::parseObject(R"({"a": 300, "b": 300.0, "c": 2.9, "d": -2.9, "e": 1e3})");
    const std::pair<const char*, qint64> cases[] = {{"a", 300}, {"b", 300}, {"c", 2}, {"d", -2}, {"e", 1000}};
    for (const auto& [key, value] : cases) {
        EXPECT_EQ(reader.integer(QString::fromLatin1(key)), value) << key;
    }
}

TEST(JsonReader, AWrongTypeFailsTheWholeRead)
{
    const auto reader = JsonReader::parseObject(R"({"s": 1, "b": "true", "n": "12", "o": [], "l": {}, "items": [1]})");
    EXPECT_THROW(reader.text(QStringLiteral("s")), JsonFormatError);
    EXPECT_THROW(reader.flag(QStringLiteral("b")), JsonFormatError);
    EXPECT_THROW(reader.integer(QStringLiteral("n")), JsonFormatError);
    EXPECT_THROW(reader.child(QStringLiteral("o")), JsonFormatError);
    EXPECT_THROW(reader.array(QStringLiteral("l")), JsonFormatError);
    // Here the member is an array as asked, so the throw comes from its element 1, which is
    // neither a text nor an object.
    EXPECT_THROW(reader.texts(QStringLiteral("items")), JsonFormatError);
    EXPECT_THROW((reader.objects<int>(QStringLiteral("items"), [](const JsonReader&) { return 0; })), JsonFormatError);
    EXPECT_THROW(JsonReader::parseObject("[1]"), JsonFormatError);
    EXPECT_THROW(JsonReader::parseObject("{not json"), JsonFormatError);
}

TEST(JsonReader, ParsesBareScalarsAtTheTop)
{
    EXPECT_TRUE(JsonReader::parseValue("true").toBool());
    EXPECT_EQ(JsonReader::parseValue("42").toInteger(), 42);
    EXPECT_EQ(JsonReader::parseValue("\"x\"").toString(), QStringLiteral("x"));
    EXPECT_TRUE(JsonReader::parseValue("null").isNull());
    EXPECT_THROW(JsonReader::parseValue(""), JsonFormatError);
    EXPECT_THROW(JsonReader::parseValue("1, 2"), JsonFormatError);
}

TEST(JsonReader, ReadsListsOfObjectsWithPathsInErrors)
{
    const auto reader = JsonReader::parseObject(R"({"_items": [{"id": 1}, {"id": "two"}]})");
    try {
        // The first item reads well and the second fails inside the callback, so the path joins
        // the list name, the zero-based index and the member.
        reader.objects<qint64>(QStringLiteral("_items"), [](const JsonReader& item) { return item.integer(QStringLiteral("id")); });
        FAIL() << "expected a format error";
    } catch (const JsonFormatError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("_items[1].id"))) << error.what();
    }
}

TEST(OrderedJson, KeepsMemberOrderAndEscapes)
{
    auto json = OrderedJson::object();
    // A QJsonObject would sort these names to a, m, z. The newline has a short escape, while the
    // control character 0x01 needs the four-digit form.
    json.set(QStringLiteral("z"), 1).set(QStringLiteral("a"), QStringLiteral("q\"\n\x01")).set(QStringLiteral("m"), 0.5);
    json.set(QStringLiteral("list"), OrderedJson::array().append(true).append(nullptr));
    EXPECT_EQ(json.toJson(), QByteArray(R"({"z":1,"a":"q\"\n\u0001","m":0.5,"list":[true,null]})"));
    json.set(QStringLiteral("z"), 2);  // replaced in place
    EXPECT_TRUE(json.toJson().startsWith(R"({"z":2,)"));
}

TEST(OrderedJson, KeepsCharactersOutsideTheBasicPlaneWhole)
{
    // The emoji takes two UTF-16 units in a QString. Both must be encoded together to give the
    // four bytes F0 9F 98 80, as neither half is a character by itself. The accented letter needs
    // no escape and goes out as two bytes of UTF-8.
    const QString text = QStringLiteral("a\U0001F600\u00e9\"\x01");
    EXPECT_EQ(jsonQuote(text), QByteArray("\"a\xF0\x9F\x98\x80\xC3\xA9\\\"\\u0001\""));
}

TEST(JsonReader, RawMemberGivesTheSourceTextOfATopLevelValue)
{
    // The nested ttl stands before the top-level one, and the string in a holds a closing brace
    // and an escaped quote. A plain search for the name or a bare count of braces would therefore
    // stop at the wrong place.
    const QByteArray json = R"( {"a": {"ttl": 1, "s": "x}\"y"}, "list": [1, [2]], "ttl" : 600.0 , "n": null} )";
    EXPECT_EQ(JsonReader::rawMember(json, QStringLiteral("ttl")), QByteArray("600.0"));
    EXPECT_EQ(JsonReader::rawMember(json, QStringLiteral("a")), QByteArray(R"({"ttl": 1, "s": "x}\"y"})"));
    EXPECT_EQ(JsonReader::rawMember(json, QStringLiteral("list")), QByteArray("[1, [2]]"));
    EXPECT_EQ(JsonReader::rawMember(json, QStringLiteral("n")), QByteArray("null"));
    EXPECT_EQ(JsonReader::rawMember(json, QStringLiteral("s")), std::nullopt);  // nested only
    EXPECT_EQ(JsonReader::rawMember("[1]", QStringLiteral("a")), std::nullopt);
}

TEST(OrderedJson, IndentsByTheGivenNumberOfBlanks)
{
    auto json = OrderedJson::object();
    json.set(QStringLiteral("deviceId"), QStringLiteral("d")).set(QStringLiteral("entries"), OrderedJson::array().append(1));
    // The blanks grow by two per level, so the 1 in the nested list gets four. An empty object has
    // no line break even when indenting.
    EXPECT_EQ(json.toJson(2), QByteArray("{\n  \"deviceId\": \"d\",\n  \"entries\": [\n    1\n  ]\n}"));
    EXPECT_EQ(OrderedJson::object().toJson(2), QByteArray("{}"));
}

TEST(OrderedJson, WritesAnyParsedValueBareScalarsAndLargeIntegersIncluded)
{
    // Parsing loses some of the source form: 300.0 is written as 300, and b and a come out sorted
    // because QJsonObject orders its members by name. 9007199254740993 is 2 to the power 53 plus
    // 1, which a double can't hold, so it survives only if integers stay integers.
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"("a \"q\"")", R"("a \"q\"")"},
        {"true", "true"},
        {"null", "null"},
        {"1.5", "1.5"},
        {"300.0", "300"},
        {"9007199254740993", "9007199254740993"},
        {R"({"b":[1,{"d":null}],"a":"x"})", R"({"a":"x","b":[1,{"d":null}]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrderedJson(JsonReader::parseValue(QByteArray(c.json))).toJson(), QByteArray(c.written)) << c.json;
    }
}

TEST(Base64, StrictDecodingRefusesAnythingOutsideTheAlphabet)
{
    // A case without decoded bytes expects FormatError. In the URL alphabet the three characters
    // stand for 62, 63 and 60, whose bits give FB FF, and the missing padding is accepted. U+0141
    // has 0x41, the letter A, as its low byte, so cutting characters down to bytes before the
    // check would hide it.
    const struct {
        QString text;
        QByteArray::Base64Options options;
        std::optional<QByteArray> decoded;
    } cases[] = {
        {QStringLiteral("QUJD"), QByteArray::Base64Encoding, QByteArray("ABC")},
        {QStringLiteral("-_8"), QByteArray::Base64UrlEncoding, QByteArray("\xfb\xff")},
        {QStringLiteral("-_8"), QByteArray::Base64Encoding, std::nullopt},
        {QStringLiteral("not*base64"), QByteArray::Base64Encoding, std::nullopt},
        {QStringLiteral("QU JD"), QByteArray::Base64Encoding, std::nullopt},
        {QStringLiteral("QUJD\u00e9"), QByteArray::Base64Encoding, std::nullopt},
        {QStringLiteral("QUJD\u0141"), QByteArray::Base64Encoding, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.decoded) {
            EXPECT_EQ(decodeBase64Strict(c.text, c.options), *c.decoded) << c.text.toStdString();
        } else {
            EXPECT_THROW(decodeBase64Strict(c.text, c.options), FormatError) << c.text.toStdString();
        }
    }
}

TEST(RemoteException, GeneralMessagesAreTheServerMapOrEmpty)
{
    EXPECT_TRUE(RemoteException::invalidResponse.generalMessages().isEmpty());
    const RemoteException error(RemoteExceptionKind::serverDefined, 401,
                                ServerError{401, std::nullopt, QJsonObject{{QStringLiteral("message"), QStringLiteral("error.wrong_auth")}}});
    // QJsonObject shares its data on copy and splits on the first write, so the insert must leave
    // the exception with its single message.
    QJsonObject copy = error.generalMessages();
    copy.insert(QStringLiteral("other"), 1);
    EXPECT_EQ(error.generalMessages().size(), 1);
}

TEST(RemoteException, CopyWithKeepsKindStatusAndRootAndReplacesTheRest)
{
    const RemoteException original(RemoteExceptionKind::timeout, 504, std::nullopt,
                                   ErrorCause{QStringLiteral("HttpClientError"), QStringLiteral("receive timeout"), std::nullopt},
                                   QStringLiteral("old stack"));
    // nullopt for the stack means keep the old one, not clear it. The 0 in the new server error is
    // a real code and must not be taken for absent.
    const auto keptStack = original.copyWith(std::nullopt, ServerError{0, std::nullopt, {}});
    EXPECT_EQ(keptStack.kind(), RemoteExceptionKind::timeout);
    EXPECT_EQ(keptStack.httpErrorCode(), 504);
    EXPECT_EQ(keptStack.stack(), QStringLiteral("old stack"));
    EXPECT_EQ(keptStack.rootException(), original.rootException());
    EXPECT_EQ(keptStack.serverError()->generalServerStatusCode, 0);
    EXPECT_EQ(original.copyWith(QStringLiteral("new"), std::nullopt).stack(), QStringLiteral("new"));
}

TEST(RemoteException, TextFormHasTenLines)
{
    const RemoteException error(RemoteExceptionKind::serverDefined, 400,
                                ServerError{400, std::nullopt, QJsonObject{{QStringLiteral("error"), QStringLiteral("bad")}}});
    const QStringList lines = error.toString().split(QLatin1Char('\n'));
    // The messages must stay on one line of the text, or the fixed positions below would shift.
    // The assert also keeps those indexes in range.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("RemoteException: {"));
    EXPECT_EQ(lines[1], QStringLiteral("      kind: RemoteExceptionKind.serverDefined"));
    EXPECT_EQ(lines[2], QStringLiteral("      httpErrorCode: 400,"));
    EXPECT_EQ(lines[6], QStringLiteral("      generalServerErrorCode: 400,"));
    EXPECT_EQ(lines[7], QStringLiteral("      generalServerErrorId: null,"));
    EXPECT_EQ(lines[9], QStringLiteral("}"));
}

TEST(ServerError, DeeplyEqualValuesAreEqualAndHashAlike)
{
    const QJsonObject messages{{QStringLiteral("error"), QJsonArray{1, QJsonObject{{QStringLiteral("a"), 2}}}}};
    const ServerError a{409, std::nullopt, messages};
    const ServerError b{409, std::nullopt, QJsonObject(messages)};
    EXPECT_EQ(a, b);
    // Values that compare equal must hash alike, or a QHash would keep both as keys.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, (ServerError{410, std::nullopt, messages}));
}

TEST(Either, FoldsTheSuccessHandlerFirst)
{
    const Either<int> ok = 3;
    const Either<int> bad = failure(RemoteException::cancellation);
    auto describe = [](const Either<int>& e) {
        return fold(e, [](int v) { return QString::number(v); },
                    [](const RemoteException& error) { return remoteExceptionKindName(error.kind()); });
    };
    EXPECT_EQ(describe(ok), QStringLiteral("3"));
    EXPECT_EQ(describe(bad), QStringLiteral("cancellation"));
}

}  // namespace
}  // namespace tavix
