// The mappers from reply models to entities, and the lenient tunnel-order mapping.
#include "data/src/repositories/mapper/agreement_data_mapper.h"
#include "data/src/repositories/mapper/auth_response_data_mapper.h"
#include "data/src/repositories/mapper/country_data_mapper.h"
#include "data/src/repositories/mapper/connection_history_data_mapper.h"
#include "data/src/repositories/mapper/connection_history_query_data_mapper.h"
#include "data/src/repositories/mapper/faq_data_mapper.h"
#include "data/src/repositories/mapper/personal_info_data_mapper.h"
#include "data/src/repositories/mapper/server_data_mapper.h"
#include "data/src/repositories/mapper/subscription_data_mapper.h"
#include "data/src/repositories/mapper/user_detail_data_mapper.h"
#include "data/src/repositories/mapper/vpn_config_data_mapper.h"

#include "data/testing/json_model_reading.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::readModel;

namespace {

// Malformed text yields an empty object and no error, so a typo in a test's JSON behaves like {}.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The fallback to name applies to an empty, null or missing translation. A single space is not
// empty and is kept, so nothing is trimmed here.
TEST(DataMappers, CountryNamesFallBackOnlyWhenEmpty)
{
    const struct {
        const char* json;
        QString en;
        QString ru;
    } cases[] = {
        {R"({"name":"N","name_en":"","name_ru":"R"})", QStringLiteral("N"), QStringLiteral("R")},
        {R"({"name":"N","name_en":" ","name_ru":null})", QStringLiteral(" "), QStringLiteral("N")},
        {R"({})", QString(), QString()},
    };
    for (const auto& c : cases) {
        const ServerCountryModel country = CountryDataMapper::toModel(readModel<CountryData>(c.json));
        EXPECT_EQ(country.names.value(QStringLiteral("EN")), c.en) << c.json;
        EXPECT_EQ(country.names.value(QStringLiteral("RU")), c.ru) << c.json;
        // Both language keys are present even when the reply has no names, so a lookup finds an
        // empty text and not a missing key.
        EXPECT_EQ(country.names.keys(), QStringList({QStringLiteral("EN"), QStringLiteral("RU")}));
    }
}

TEST(DataMappers, ServerTakesEveryFieldAndItsCountrysFlag)
{
    // The flag has no field of its own in the reply: iso_name of the nested country supplies it
    // for both the server and its country.
    const auto data = readModel<ServerData>(R"({"_id":5,"_created":"c","active":true,"country_id":7,"desc":"d","private":true,
        "is_favorite":true,"bandwidth_limit":9,"max_clients":3,"server_group_id":4,"deploy_manual":true,
        "_country":{"_id":7,"iso_name":"de","iso_name_3":"deu","name":"Germany","with_vpn":true}})");
    const ServerModel server = ServerDataMapper::toModel(data);
    EXPECT_EQ(server.id, 5);
    EXPECT_EQ(server.created, QStringLiteral("c"));
    EXPECT_TRUE(server.active);
    EXPECT_EQ(server.countryId, 7);
    EXPECT_EQ(server.description, QStringLiteral("d"));
    EXPECT_TRUE(server.isPrivate);
    EXPECT_TRUE(server.isFavourite);
    EXPECT_TRUE(server.deployManual);
    EXPECT_EQ(server.maxClients, 3);
    EXPECT_EQ(server.serverGroupId, 4);
    EXPECT_EQ(server.flagPathIcon, QStringLiteral("de"));
    EXPECT_EQ(server.country.flagPathIcon, QStringLiteral("de"));
    EXPECT_EQ(server.country.isoName3, QStringLiteral("deu"));
    EXPECT_TRUE(server.country.withVpn);

    ServerModel bare = ServerDataMapper::toModel(ServerData{});
    EXPECT_EQ(bare.flagPathIcon, QString());
    // Not equal to a default country: mapping a server without one still produces the two language
    // keys with empty names.
    ServerCountryModel expectedCountry;
    expectedCountry.names = {{QStringLiteral("EN"), QString()}, {QStringLiteral("RU"), QString()}};
    EXPECT_EQ(bare.country, expectedCountry);
}

TEST(DataMappers, FaqTranslationsFollowTheirOwnTexts)
{
    // Each translation falls back to its own base text: the empty question_en becomes Q, and the
    // missing answer_ru becomes A.
    const FaqModel faq = FaqDataMapper::toModel(
        readModel<FaqData>(R"({"_id":1,"priority":2,"question":"Q","question_en":"","question_ru":"QR","answer":"A","answer_en":"AE"})"));
    EXPECT_EQ(faq.questionTranslations.value(QStringLiteral("EN")), QStringLiteral("Q"));
    EXPECT_EQ(faq.questionTranslations.value(QStringLiteral("RU")), QStringLiteral("QR"));
    EXPECT_EQ(faq.answerTranslations.value(QStringLiteral("EN")), QStringLiteral("AE"));
    EXPECT_EQ(faq.answerTranslations.value(QStringLiteral("RU")), QStringLiteral("A"));
    EXPECT_EQ(faq.priority, 2);
    EXPECT_EQ(faq.question, QStringLiteral("Q"));
}

TEST(DataMappers, ContentPageKeepsAnAbsentLogo)
{
    const AgreementModel page = AgreementDataMapper::toModel(
        readModel<AgreementData>(R"({"id":3,"slug":"private-policy","translations":[{"language_id":1,"text":"T"},{"logo":""}]})"));
    EXPECT_EQ(page.id, 3);
    EXPECT_EQ(page.slug, QStringLiteral("private-policy"));
    ASSERT_EQ(page.translations.size(), 2);
    EXPECT_EQ(page.translations[0].text, QStringLiteral("T"));
    EXPECT_FALSE(page.translations[0].logo.has_value());
    // An empty optional would not compare equal to a QString, so this also proves that an empty
    // logo stays present, unlike the missing one above.
    EXPECT_EQ(page.translations[1].logo, QString());
}

TEST(DataMappers, SignInReplyDefaults)
{
    // No reply and a reply without fields give the same model, with the flag true. The last row
    // uses false to show that a given value wins; note that the flag is the second value in the
    // reply type but the third in the model.
    const struct {
        std::optional<AuthResponseData> reply;
        AuthResponseModel expected;
    } cases[] = {
        {std::nullopt, {QString(), QString(), true}},
        {AuthResponseData{}, {QString(), QString(), true}},
        {AuthResponseData{QStringLiteral("t"), false, QStringLiteral("r")}, {QStringLiteral("t"), QStringLiteral("r"), false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuthResponseDataMapper::toModel(c.reply), c.expected);
    }
}

TEST(DataMappers, AccountAlwaysHasALastPlan)
{
    const UserDetailModel bare = UserDetailDataMapper::toModel(readModel<UserDetailData>("{}"));
    // The reply has no plan, yet the mapper supplies one with zeros, so code that reads lastPlan
    // finds a value. activePlans is treated differently and stays absent.
    ASSERT_TRUE(bare.lastPlan.has_value());
    EXPECT_EQ(bare.lastPlan->type, 0);
    EXPECT_EQ(bare.lastPlan->state, 0);
    EXPECT_EQ(bare.lastPlan->activePlanDetails, SubDurationModel{});
    EXPECT_FALSE(bare.activePlans.has_value());
    // -1 marks a count that the reply did not give, which keeps it apart from a real zero.
    EXPECT_EQ(bare.numberOfVpnConnects, -1);

    const UserDetailModel user = UserDetailDataMapper::toModel(readModel<UserDetailData>(
        R"({"_id":9,"invited_amount":2.5,"_active_plans":[{"_id":1,"type_":2},{"_id":2}],"_last_plan":{"_id":3,"state":1,
            "plan":{"_id":7,"id":12,"features":["f"],"translations":[{"features_items":[{"text":"x"},{"icon":"i"}]}]}}})"));
    EXPECT_EQ(user.id, 9);
    EXPECT_EQ(user.invitedAmount, 2.5);
    ASSERT_TRUE(user.activePlans.has_value());
    ASSERT_EQ(user.activePlans->size(), 2);
    EXPECT_EQ(user.activePlans->at(0).type, 2);
    EXPECT_EQ(user.activePlans->at(1).id, 2);
    EXPECT_EQ(user.lastPlan->id, 3);
    const SubDurationModel& details = user.lastPlan->activePlanDetails;
    // The plan carries two identifiers: _id becomes id, and id becomes newId. Swapping them would
    // go unnoticed if the test used equal numbers.
    EXPECT_EQ(details.id, 7);
    EXPECT_EQ(details.newId, 12);
    EXPECT_EQ(details.features, QStringList{QStringLiteral("f")});
    // Missing plan fields are not all treated alike: the price becomes an empty text, while the
    // product stays an empty optional.
    EXPECT_EQ(details.iapPrice, QString());
    EXPECT_FALSE(details.iosProductIAP.has_value());
    ASSERT_EQ(details.translations.size(), 1);
    // Each item lacks one half, which is filled with an empty text; the item itself is kept.
    EXPECT_EQ(details.translations[0].featuresItems,
              (QList<FeatureModel>{{QStringLiteral("x"), QString()}, {QString(), QStringLiteral("i")}}));
}

TEST(DataMappers, PlanGroupsMapWithoutFiltering)
{
    const SubscriptionGroupModel group = SubscriptionGroupDataMapper::toModel(readModel<SubscriptionGroupData>(
        R"({"family":"vip","is_vip":true,"primary_option_id":4,"options":[{"id":4,"active":false,"price":5},{"id":3,"active":true}],
            "translations":[{"language_id":2,"desc":"d"}]})"));
    EXPECT_EQ(group.family, QStringLiteral("vip"));
    EXPECT_TRUE(group.isVip);
    EXPECT_EQ(group.primaryOptionId, 4);
    // The inactive option 4 is kept and the order of the reply is preserved, so choosing what to
    // show is left to the caller.
    ASSERT_EQ(group.options.size(), 2);
    EXPECT_EQ(group.options[0].id, 4);
    EXPECT_FALSE(group.options[0].active);
    EXPECT_EQ(group.options[0].price, 5.0);
    EXPECT_EQ(group.options[1].id, 3);
    EXPECT_EQ(group.translations[0].languageId, 2);
    // A missing translation maps to a default model.
    EXPECT_EQ(TranslationsDataMapper::toModel(std::nullopt), TranslationModel{});
}

TEST(DataMappers, HistoryItemStatusAndCountry)
{
    // A given status decides and is_active is then ignored, as the pending row shows. Without a
    // status, is_active picks between active and success. Matching is case-sensitive, so FAILED is
    // unknown, as is the number 3. A code comes only from a two-letter country, in upper case: de
    // gives DE, while deu and Germany give nothing.
    const struct {
        const char* json;
        ConnectionHistoryStatus status;
        QString code;
    } cases[] = {
        {R"({"status":"failed","server_country":"de"})", ConnectionHistoryStatus::problem, QStringLiteral("DE")},
        {R"({"status":"FAILED","server_country":"Germany"})", ConnectionHistoryStatus::unknown, QString()},
        {R"({"status":3,"server_country":"deu"})", ConnectionHistoryStatus::unknown, QString()},
        {R"({"is_active":true})", ConnectionHistoryStatus::active, QString()},
        {R"({})", ConnectionHistoryStatus::success, QString()},
        {R"({"status":"pending","is_active":true})", ConnectionHistoryStatus::pending, QString()},
        {R"({"status":"active"})", ConnectionHistoryStatus::active, QString()},
    };
    for (const auto& c : cases) {
        const ConnectionHistoryModel item = ConnectionHistoryDataMapper::toModel(readModel<ConnectionHistoryData>(c.json));
        EXPECT_EQ(item.status, c.status) << c.json;
        EXPECT_EQ(item.countryCode, c.code) << c.json;
    }
    const ConnectionHistoryModel item = ConnectionHistoryDataMapper::toModel(readModel<ConnectionHistoryData>(
        R"({"server_country":"de","user_ip":"1.2.3.4","date":"D","message":"vless","platform":"linux"})"));
    // The name keeps the text as received, while the code derived from the same field is
    // upper-cased.
    EXPECT_EQ(item.countryName, QStringLiteral("de"));
    EXPECT_EQ(item.ip, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(item.startedAt, QStringLiteral("D"));
    // The protocol is read from message and the device name from platform; the reply names them
    // differently from the model.
    EXPECT_EQ(item.protocol, QStringLiteral("vless"));
    EXPECT_EQ(item.deviceName, QStringLiteral("linux"));
    // An unknown duration is -1, so it cannot be mistaken for a connection of zero seconds.
    EXPECT_EQ(item.durationSeconds, -1);
    EXPECT_EQ(item.id, 0);
}

TEST(DataMappers, HistoryQueryTakesTheCalendarDayInItsOwnZone)
{
    // The two moments sit close to midnight so that a change of zone shows. 23:30 in Tokyo is
    // already 6 March in zones an hour or more further ahead, and 00:10 UTC is still 30 December
    // in zones an hour or more behind.
    const QDateTime lateLocal(QDate(2024, 3, 5), QTime(23, 30), QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    const QDateTime earlyUtc(QDate(2024, 12, 31), QTime(0, 10), QTimeZone::utc());
    const QDateTime oldYear(QDate(987, 1, 2), QTime(12, 0), QTimeZone::utc());
    ConnectionHistoryQueryModel query;
    query.page = 2;
    query.maxResults = 100;
    query.dateFrom = lateLocal;
    query.dateTo = earlyUtc;
    const ConnectionHistoryQueryData data = ConnectionHistoryQueryDataMapper::toData(query);
    EXPECT_EQ(data.page, 2);
    // The requested 100 is cut down to a page size of 25.
    EXPECT_EQ(data.maxResults, 25);
    EXPECT_EQ(data.dateFrom, QStringLiteral("2024-03-05"));
    EXPECT_EQ(data.dateTo, QStringLiteral("2024-12-31"));
    // Month and day are padded to two digits, but the year is not padded to four.
    EXPECT_EQ(ConnectionHistoryQueryDataMapper::_formatDate(oldYear), QStringLiteral("987-01-02"));
    // An unset date stays absent and does not become an empty text.
    EXPECT_EQ(ConnectionHistoryQueryDataMapper::toData(ConnectionHistoryQueryModel{}).dateFrom, std::nullopt);
}

TEST(VpnConfigMapping, Protocol)
{
    // A missing or null protocol means singbox, whereas one that is present but not recognised,
    // including an empty text or a number, means shadowsocks. Surrounding spaces and letter case
    // are ignored, and singbox is accepted with or without the hyphen.
    const struct {
        const char* json;
        VpnProtocol expected;
    } cases[] = {
        {R"({})", VpnProtocol::singbox},          {R"({"protocol":null})", VpnProtocol::singbox},
        {R"({"protocol":" VLESS "})", VpnProtocol::vless}, {R"({"protocol":"Sing-Box"})", VpnProtocol::singbox},
        {R"({"protocol":"singbox"})", VpnProtocol::singbox}, {R"({"protocol":""})", VpnProtocol::shadowsocks},
        {R"({"protocol":"wireguard"})", VpnProtocol::shadowsocks}, {R"({"protocol":5})", VpnProtocol::shadowsocks},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VpnConfigDataMapper::toModel(object(c.json)).protocol, c.expected) << c.json;
    }
}

TEST(VpnConfigMapping, ConnectionStringAndSubscriptionUrl)
{
    // The two results choose their key differently. An empty connection_string gives way to
    // connectionString, but a single space is taken and then stripped to nothing. An empty sub_url
    // already counts as an answer and blocks sub_link; only null or a missing key moves on.
    // Whitespace is removed throughout a connection string, including the no-break space, but only
    // at the ends of a URL.
    const struct {
        const char* json;
        QString connection;
        QString subUrl;
    } cases[] = {
        {R"({"connection_string":"","connectionString":"ab \t cd"})", QStringLiteral("abcd"), QString()},
        {R"({"connection_string":" ","connectionString":"word"})", QString(), QString()},
        {R"({"connection_string":"x\u00a0y\nz"})", QStringLiteral("xyz"), QString()},
        {R"({"connectionString":12})", QStringLiteral("12"), QString()},
        {R"({"sub_url":null,"subUrl":"  https://s/u  "})", QString(), QStringLiteral("https://s/u")},
        {R"({"sub_url":"","sub_link":"https://l"})", QString(), QString()},
        {R"({"sub_link":"https://l"})", QString(), QStringLiteral("https://l")},
        {R"({})", QString(), QString()},
    };
    for (const auto& c : cases) {
        const VpnConfigModel config = VpnConfigDataMapper::toModel(object(c.json));
        EXPECT_EQ(config.connectionString, c.connection) << c.json;
        EXPECT_EQ(config.subUrl, c.subUrl) << c.json;
    }
}

TEST(VpnConfigMapping, ConfigIsStrictBase64OfUtf8)
{
    // The ü takes two bytes in UTF-8, so a decoder that treated the bytes as Latin-1 would fail
    // the first row.
    const QString text = QStringLiteral("{\"outbounds\":[\"ü\"]}");
    const QByteArray standard = text.toUtf8().toBase64();
    // These three bytes do not occur in UTF-8, so the Base64 step succeeds and the text step has
    // to refuse the result.
    const QByteArray urlSafe = QByteArray("\xfb\xff\xfe").toBase64(QByteArray::Base64UrlEncoding);  // not UTF-8
    // Both alphabets are accepted, but length, padding and stray characters are checked strictly,
    // and a refusal gives an empty text. A number is first written out as digits: 4424 decodes to
    // the bytes E3 8D B8, which is U+3378, while 1234 gives D7 6D F8, which is not UTF-8, and 123
    // has only three characters.
    const struct {
        QJsonValue value;
        QString expected;
    } cases[] = {
        {QString::fromLatin1(standard), text},
        {QStringLiteral("Pz8_"), QStringLiteral("???")},  // URL-safe alphabet
        {QStringLiteral("Pz8/"), QStringLiteral("???")},
        {QString::fromLatin1(urlSafe), QString()},
        {QStringLiteral("aGk"), QString()},         // length not a multiple of four
        {QStringLiteral("aGk=\n"), QString()},      // a line break
        {QStringLiteral("a*k="), QString()},
        {QStringLiteral("a==="), QString()},
        {QStringLiteral("aG=k"), QString()},
        {QJsonValue(4424), QStringLiteral("\u3378")},  // its digits are Base64 of UTF-8
        {QJsonValue(1234), QString()},                  // its digits are Base64, but not of UTF-8
        {QJsonValue(123), QString()},
        {QJsonValue(QJsonValue::Null), QString()},
    };
    for (const auto& c : cases) {
        QJsonObject reply;
        // Inserted as a value and not through JSON text, so numbers, null and the line break reach
        // the mapper exactly as listed.
        reply.insert(QStringLiteral("config"), c.value);
        EXPECT_EQ(VpnConfigDataMapper::toModel(reply).config, c.expected) << qPrintable(c.value.toVariant().toString());
    }
}

TEST(VpnConfigMapping, LenientIntegers)
{
    // Numbers are cut toward zero, so -15.9 gives -15, but a text with a fraction gives 0. Texts
    // may have spaces around them, a sign and a 0x prefix; a leading zero does not mean octal, so
    // 010 is 10. Values outside the 64-bit range give 0 and are not clamped: 9223372036854775808
    // is one above the maximum, while the minimum itself still fits.
    const struct {
        const char* json;
        qint64 expected;
    } cases[] = {
        {R"({"vpn_server_id":"15"})", 15},
        {R"({"vpn_server_id":" 15 "})", 15},
        {R"({"vpn_server_id":15.9})", 15},
        {R"({"vpn_server_id":-15.9})", -15},
        {R"({"vpn_server_id":"0x1f"})", 31},
        {R"({"vpn_server_id":"-0x10"})", -16},
        {R"({"vpn_server_id":"010"})", 10},
        {R"({"vpn_server_id":"15.9"})", 0},
        {R"({"vpn_server_id":"abc"})", 0},
        {R"({"vpn_server_id":true})", 0},
        {R"({})", 0},
        {R"({"vpn_server_id":1e19})", 0},
        {R"({"vpn_server_id":-1e300})", 0},
        {R"({"vpn_server_id":"9223372036854775808"})", 0},
        {R"({"vpn_server_id":"-9223372036854775808"})", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VpnConfigDataMapper::toModel(object(c.json)).vpnServerId, c.expected) << c.json;
    }
}

TEST(VpnConfigMapping, TextsAndCountry)
{
    // The spaces around ip survive, unlike those around a URL or a protocol. Numbers and texts are
    // converted both ways, 5 to a text and "7" to an integer, and the unknown key is ignored.
    const VpnConfigModel config = VpnConfigDataMapper::toModel(
        object(R"({"ip":" 1.2.3.4 ","country_code":"DE","user_ip":5,"country_id":"7","unknown":1})"));
    EXPECT_EQ(config.ip, QStringLiteral(" 1.2.3.4 "));
    EXPECT_EQ(config.countryCode, QStringLiteral("DE"));
    EXPECT_EQ(config.userIp, QStringLiteral("5"));
    EXPECT_EQ(config.countryId, 7);
    EXPECT_EQ(VpnConfigDataMapper::_string(QJsonValue(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(VpnConfigDataMapper::_string(QJsonValue(true)), QStringLiteral("true"));
}

TEST(DataMappers, PersonalInfoCopiesEveryField)
{
    // country_id and longitude arrive as texts and latitude as a number, so both forms must end up
    // numeric.
    const PersonalInfoModel info = PersonalInfoDataMapper::toModel(readModel<PersonalInfoData>(
        R"({"_status":"OK","browser":"b","city":"c","country":"Germany","country_code":"DE","country_code_3":"DEU",
            "country_id":"3","ip":"1.1.1.1","latitude":1.5,"longitude":"2.5","platform":"p","provider":"isp"})"));
    // Filled by position, so this list has to follow the order of the model's fields. The values
    // differ from one another, which makes two swapped fields show up as a mismatch.
    const PersonalInfoModel expected{QStringLiteral("OK"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("Germany"),
                                     QStringLiteral("DE"), QStringLiteral("DEU"), 3, QStringLiteral("1.1.1.1"), 1.5, 2.5,
                                     QStringLiteral("p"), QStringLiteral("isp")};
    EXPECT_EQ(info, expected);
}

}  // namespace
