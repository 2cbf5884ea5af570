// The field-table reader and writer of the reply models: defaults, the strict type rules, the keys
// that trap (neighbouring ids and type codes), text forms and round trips.
#include "data/src/repositories/model/agreement_data.h"
#include "data/src/repositories/model/auth_response_data.h"
#include "data/src/repositories/model/connection_history_data.h"
#include "data/src/repositories/model/invite_user_data.h"
#include "data/src/repositories/model/message_submit_data.h"
#include "data/src/repositories/model/personal_info_data.h"
#include "data/src/repositories/model/server_data.h"
#include "data/src/repositories/model/sub_duration_data.h"
#include "data/src/repositories/model/traffic_quota_data.h"
#include "data/src/repositories/model/user_detail_data.h"

#include "data/testing/json_model_reading.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::readModel;
using tavix::testing::readingFails;

namespace {

// A missing key and a key set to null give the same result: the field keeps its default. Defaults
// differ between models, so a field of the same name can start at -1 in one and at 0 in another.
TEST(JsonModels, MissingAndNullKeepTheTableDefaults)
{
    for (const char* json : {R"({})", R"({"_id":null,"number_of_vpn_connects":null,"_last_plan":null,"_active_plans":null})"}) {
        const auto user = readModel<UserDetailData>(json);
        EXPECT_EQ(user.id, 0) << json;
        EXPECT_EQ(user.numberOfVpnConnects, -1) << json;
        EXPECT_FALSE(user.lastPlan.has_value()) << json;
        EXPECT_FALSE(user.activePlans.has_value()) << json;
    }
    EXPECT_EQ(readModel<UserPlanData>("{}").numberOfVpnConnects, 0);
    EXPECT_EQ(readModel<ConnectionHistoryData>("{}").durationSeconds, -1);
    EXPECT_EQ(readModel<ConnectionHistoryData>(R"({"duration_seconds":59.9})").durationSeconds, 59);
    // An empty list is a value of its own and must not turn into the absent state that a missing
    // or null list gives.
    EXPECT_EQ(readModel<UserDetailData>(R"({"_active_plans":[]})").activePlans, QList<UserPlanData>());
    // A nested object that is missing becomes a default-built one, so callers can read country
    // without a check.
    EXPECT_EQ(readModel<ServerData>("{}").country, CountryData{});
}

// Fractions are cut off, not rounded and not floored: 42.9 gives 42 and -2.5 gives -2 rather than
// -3. A number in exponent form counts as well, so 1e3 is 1000.
TEST(JsonModels, IntegersTakeAnyNumberTruncatedTowardZero)
{
    const struct {
        const char* json;
        qint64 expected;
    } cases[] = {{R"({"_id":42.9})", 42}, {R"({"_id":-2.5})", -2}, {R"({"_id":2.9})", 2}, {R"({"_id":1e3})", 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(readModel<ServerData>(c.json).id, c.expected) << c.json;
    }
    // A field held as a double takes a whole number too and keeps fractions, as paid_amount does
    // below with 12.5.
    EXPECT_EQ(readModel<SubscriptionOptionData>(R"({"price":5})").price, 5.0);
    EXPECT_EQ(readModel<SubscriptionOptionData>(R"({"duration":1.9,"discount_percent":-2.5})").duration, 1);
    EXPECT_EQ(readModel<SubscriptionOptionData>(R"({"discount_percent":-2.5})").discountPercent, -2);
    EXPECT_EQ(readModel<InviteUserData>(R"({"paid_amount":12.5})").paidAmount, 12.5);
}

// The reader doesn't convert between types and doesn't skip a bad field. One wrong value, at any
// depth tried here, rejects the whole object, so a caller never gets a half-filled model.
TEST(JsonModels, AWrongTypeAnywhereFailsTheWholeObject)
{
    EXPECT_TRUE(readingFails<ServerData>(R"({"_id":"7"})"));
    EXPECT_TRUE(readingFails<ServerData>(R"({"active":1})"));
    EXPECT_TRUE(readingFails<ServerData>(R"({"domain":5})"));
    EXPECT_TRUE(readingFails<ServerData>(R"({"_country":[]})"));
    EXPECT_TRUE(readingFails<ServerData>(R"({"_country":{"with_vpn":"yes"}})"));
    // This is a number, but it lies far outside the 64-bit range, so it is refused instead of
    // being wrapped or clamped.
    EXPECT_TRUE(readingFails<ServerData>(R"({"_id":1e300})"));
    EXPECT_TRUE(readingFails<UserDetailData>(R"({"_last_plan":"x"})"));
    EXPECT_TRUE(readingFails<UserDetailData>(R"({"_active_plans":{}})"));
    EXPECT_TRUE(readingFails<UserDetailData>(R"({"_active_plans":[1]})"));
    EXPECT_TRUE(readingFails<UserPlanData>(R"({"plan":{"features":[1]}})"));
    // The wrong value sits four levels down, in plan, translations, features_items and then icon,
    // and still fails the outermost read.
    EXPECT_TRUE(readingFails<UserPlanData>(R"({"plan":{"translations":[{"features_items":[{"icon":3}]}]}})"));
    EXPECT_TRUE(readingFails<SubscriptionGroupData>(R"({"options":[{"id":"7"}]})"));
    EXPECT_TRUE(readingFails<SubscriptionGroupData>(R"({"translations":3})"));
    EXPECT_TRUE(readingFails<AgreementData>(R"({"translations":["x"]})"));
    EXPECT_TRUE(readingFails<AuthResponseData>(R"({"approved":"true"})"));
    EXPECT_TRUE(readingFails<MessageSubmitData>(R"({"_id":"1"})"));
    // Strictness covers known keys only. An unknown key is ignored whatever its type, so a reply
    // may gain fields without breaking the reader.
    EXPECT_FALSE(readingFails<ServerData>(R"({"unknown":[1,2],"_id":3})"));
}

TEST(JsonModels, NeighbouringKeysReadIntoTheirOwnFields)
{
    // Four keys that differ by one underscore carry four different numbers, so any mix-up shows:
    // _id goes to id, id to newId, type_ to type, and type to typE. The outer "type":2 must be
    // ignored, which leaves the record's own type at 0.
    const auto plan = readModel<UserPlanData>(R"({"type":2,"plan":{"_id":7,"id":12,"type_":3,"type":4}})");
    EXPECT_EQ(plan.type, 0);  // a record's type comes from "type_" only
    EXPECT_EQ(plan.activePlanDetails.id, 7);
    EXPECT_EQ(plan.activePlanDetails.newId, 12);
    EXPECT_EQ(plan.activePlanDetails.type, 3);
    EXPECT_EQ(plan.activePlanDetails.typE, 4);
    // This model takes its id from "id", while ServerData takes it from "_id". Swapping the two
    // keys raises no error and just leaves the id at 0.
    EXPECT_EQ(readModel<AgreementData>(R"({"_id":5})").id, 0);
    EXPECT_EQ(readModel<AgreementData>(R"({"id":5})").id, 5);
}

TEST(JsonModels, OptionalMembersStayAbsent)
{
    // The two entries each lack what the other has. The missing logo must stay absent and not
    // become an empty string.
    const auto page = readModel<AgreementData>(R"({"translations":[{"title":"t"},{"logo":"l.png"}]})");
    ASSERT_EQ(page.translations.size(), 2);
    EXPECT_FALSE(page.translations[0].logo.has_value());
    EXPECT_EQ(page.translations[1].logo, QStringLiteral("l.png"));
    const auto item = readModel<FeatureItemData>(R"({"text":"x","icon":null})");
    EXPECT_FALSE(item.icon.has_value());
}

TEST(JsonModels, PlanGroupsReadNestedOptionsAndTexts)
{
    const auto empty = readModel<SubscriptionGroupData>("{}");
    EXPECT_EQ(empty, SubscriptionGroupData{});
    const auto group = readModel<SubscriptionGroupData>(
        R"({"family":"premium","options":[{}],"translations":[{"features":["a","b"],"features_items":[{"text":"x"}]}]})");
    ASSERT_EQ(group.options.size(), 1);
    // An empty object inside the list still counts as an entry: [{}] gives one option with default
    // values, not an empty list.
    EXPECT_EQ(group.options[0], SubscriptionOptionData{});
    EXPECT_EQ(group.translations[0].features, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // Null stands for an empty list here, whereas a value of another type, such as 3, fails the
    // read.
    EXPECT_EQ(readModel<SubscriptionGroupData>(R"({"translations":null})").translations.size(), 0);
}

TEST(JsonModels, WriterKeepsFieldOrderAndRoundTrips)
{
    const char* json = R"({"_created":"c","_id":3,"_active_plans":[{"_id":1,"plan":{"features":["f"]}}],"username":"u"})";
    const auto user = readModel<UserDetailData>(json);
    const QByteArray written = user.toJson().toJson();
    // The nested plan had no _created in the input, yet it is written with an empty one. The
    // writer puts out each field in table order, including those that still hold their default.
    EXPECT_TRUE(written.startsWith(R"({"_created":"c","_id":3,"_active_plans":[{"_created":"")")) << written.constData();
    // An absent optional is written as null and not left out. The reader takes null as absent, so
    // the round trip below still compares equal.
    EXPECT_TRUE(written.contains(R"("_last_plan":null)")) << written.constData();
    EXPECT_EQ(UserDetailData::fromJson(JsonReader::parseObject(written)), user);
}

TEST(JsonModels, TextFormNamesFieldsAndHidesTokens)
{
    const auto reply = readModel<AuthResponseData>(R"({"token":"secret-access","refresh":"secret-refresh","approved":true})");
    const QString text = reply.toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("AuthResponseData(accessToken: "))) << qPrintable(text);
    // Both token values contain this word, so a single search covers the access and the refresh
    // token.
    EXPECT_FALSE(text.contains(QStringLiteral("secret"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("isApproveed: true"))) << qPrintable(text);
    EXPECT_TRUE(readModel<CountryData>(R"({"iso_name":"de"})").toString().contains(QStringLiteral("isoName: de")));
}

// The models differ only in the nested country name, so equality must look inside nested objects.
TEST(JsonModels, EqualModelsHashAlike)
{
    const auto a = readModel<ServerData>(R"({"_id":1,"_country":{"name":"X"}})");
    const auto b = readModel<ServerData>(R"({"_id":1,"_country":{"name":"X"}})");
    const auto c = readModel<ServerData>(R"({"_id":1,"_country":{"name":"Y"}})");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(qHash(a, 0), qHash(b, 0));
    // The set drops b only if it has the same hash as a and also compares equal to it. That leaves
    // a and c.
    EXPECT_EQ(QSet<ServerData>({a, b, c}).size(), 2);
}

// Unlike the strict fields, status never fails the read. Missing or null means no status, and
// anything not recognised becomes unknown, including a number, an object or the right word in
// capitals.
TEST(JsonModels, HistoryStatusReadsAnyValue)
{
    const struct {
        const char* json;
        std::optional<ConnectionHistoryStatusData> expected;
    } cases[] = {
        {R"({})", std::nullopt},
        {R"({"status":null})", std::nullopt},
        {R"({"status":"failed"})", ConnectionHistoryStatusData::failed},
        {R"({"status":"pending"})", ConnectionHistoryStatusData::pending},
        {R"({"status":"FAILED"})", ConnectionHistoryStatusData::unknown},
        {R"({"status":3})", ConnectionHistoryStatusData::unknown},
        {R"({"status":{}})", ConnectionHistoryStatusData::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readModel<ConnectionHistoryData>(c.json).status, c.expected) << c.json;
    }
}

// Number fields here accept text as well and fall back to 0 where strict models would fail. Text
// is trimmed, so " 12 " is 12; a fraction is cut, so "12.7" is 12; "0x1F" is read as hexadecimal
// 31, but "010" is decimal 10 and not octal. Values beyond 64 bits give 0 and are not clamped. The
// largest 64-bit value must survive exactly, which reading it through a double would not allow, as
// that rounds it up to one more.
TEST(JsonModels, PersonalInfoNumbersAreLenient)
{
    const struct {
        const char* json;
        qint64 countryId;
        double latitude;
    } cases[] = {
        {R"({"country_id":" 12 ","latitude":"55.75"})", 12, 55.75},
        {R"({"country_id":"12.7","latitude":null})", 12, 0.0},
        {R"({"country_id":"0x1F","latitude":1})", 31, 1.0},
        {R"({"country_id":"010"})", 10, 0.0},
        {R"({"country_id":"abc","latitude":"north"})", 0, 0.0},
        {R"({"country_id":true,"latitude":[]})", 0, 0.0},
        {R"({"country_id":-7.9})", -7, 0.0},
        {R"({"country_id":1e30})", 0, 0.0},
        {R"({"country_id":"99999999999999999999"})", 0, 0.0},
        {R"({"country_id":"9223372036854775807"})", 9223372036854775807LL, 0.0},
    };
    for (const auto& c : cases) {
        const auto info = readModel<PersonalInfoData>(c.json);
        EXPECT_EQ(info.countryId, c.countryId) << c.json;
        EXPECT_EQ(info.latitude, c.latitude) << c.json;
    }
    // The leniency doesn't extend to text fields: a number for city still fails the whole object.
    EXPECT_TRUE(readingFails<PersonalInfoData>(R"({"city":1})"));
}

TEST(JsonModels, TrafficQuotaReadsOnlyAnObjectQuota)
{
    // Without an object under "quota" the result is the default quota, whatever else is there, and
    // no error is raised.
    for (const char* json : {"{}", R"({"quota":null})", R"({"quota":[]})", R"({"quota":"x"})", R"({"quota":5})"}) {
        EXPECT_EQ(TrafficQuotaData::fromResponseJson(JsonReader::parseObject(json)), TrafficQuotaData{}) << json;
    }
    const auto quota = TrafficQuotaData::fromResponseJson(
        JsonReader::parseObject(R"({"quota":{"is_limited":true,"day":"d","total_bytes":10,"used_bytes":2.5}})"));
    EXPECT_EQ(quota, (TrafficQuotaData{true, QStringLiteral("d"), 10, 2}));
    // Once quota is an object the strict rules apply inside it, so a number for day throws instead
    // of giving the default.
    EXPECT_THROW(TrafficQuotaData::fromResponseJson(JsonReader::parseObject(R"({"quota":{"day":1}})")), JsonFormatError);
}

TEST(JsonModels, HistoryQueryWritesDatesOnlyWhenSet)
{
    ConnectionHistoryQueryData second;
    second.page = 2;
    // Unset dates leave their keys out altogether; they are not written as null the way absent
    // optionals of the user model are.
    EXPECT_EQ(second.toJson().toJson(), QByteArray(R"({"page":2,"max_results":25})"));
    // The 99 given as the second member does not reach the query: max_results is written as 25
    // here too.
    const ConnectionHistoryQueryData both{1, 99, QStringLiteral("2024-03-05"), QStringLiteral("2024-03-09")};
    EXPECT_EQ(both.toJson().toJson(),
              QByteArray(R"({"page":1,"max_results":25,"date_from":"2024-03-05","date_to":"2024-03-09"})"));
}

}  // namespace
