/*
 * Checks how the domain's entities behave as plain values: equality, hashing, text form and a few
 * derived results. The objects are built in memory and compared directly, so no repository or
 * event loop takes part. Many checks use two values that differ in a single respect, such as order
 * or presence, so a failure points at that respect. The tests share no state and can run in any
 * order.
 */
#include "domain/src/entity/agreement_model.h"
#include "domain/src/entity/auth_response_model.h"
#include "domain/src/entity/client_log_buffer.h"
#include "domain/src/entity/client_log_record.h"
#include "domain/src/entity/device_session_model.h"
#include "domain/src/entity/faq_model.h"
#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/subscription_model.h"
#include "domain/src/entity/vpn_config_model.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(ValueTypes, TextFormHidesTokensAndTunnelCredentials)
{
    // A token that is set prints as <redacted>, while an empty one prints as nothing, so a log
    // still shows whether a token was there without revealing it.
    const AuthResponseModel auth{QStringLiteral("access-secret"), QStringLiteral("refresh-secret"), true};
    EXPECT_EQ(auth.toString(),
              "AuthResponseModel(accessToken: <redacted>, refreshToken: <redacted>, isApproved: true)");
    EXPECT_EQ(AuthResponseModel().toString(), "AuthResponseModel(accessToken: , refreshToken: , isApproved: false)");

    VpnConfigModel order;
    order.config = QStringLiteral("{\"outbounds\":[{\"password\":\"p\"}]}");
    order.connectionString = QStringLiteral("vless://uuid@host:443");
    order.subUrl = QStringLiteral("https://sub.example/abc?token=t");
    order.ip = QStringLiteral("203.0.113.1");
    const QString text = order.toString();
    for (const char* secret : {"outbounds", "vless://", "token=", "sub.example"}) {
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("ip: 203.0.113.1")));
    EXPECT_TRUE(text.contains(QStringLiteral("protocol: VpnProtocol.vless")));
}

TEST(ValueTypes, MapsCompareByEntriesAndListsByOrder)
{
    // Both models get the same two entries in opposite order, so a comparison that depended on
    // insertion order would fail.
    FaqModel a;
    a.questionTranslations.insert(QStringLiteral("EN"), QStringLiteral("Q"));
    a.questionTranslations.insert(QStringLiteral("RU"), QStringLiteral("В"));
    FaqModel b;
    b.questionTranslations.insert(QStringLiteral("RU"), QStringLiteral("В"));
    b.questionTranslations.insert(QStringLiteral("EN"), QStringLiteral("Q"));
    EXPECT_EQ(a, b);
    // Equal values must hash alike under the same seed, or a lookup in a QHash or QSet could miss
    // an entry that is there.
    EXPECT_EQ(qHash(a, 0), qHash(b, 0));

    const AgreementTranslationModel en{1, QStringLiteral("Terms"), {}, QStringLiteral("en text"), std::nullopt};
    const AgreementTranslationModel ru{2, QStringLiteral("Условия"), {}, QStringLiteral("ru text"), std::nullopt};
    // Unlike the map entries above, translations are a list whose order carries meaning, so
    // swapping them makes a different page.
    EXPECT_NE((AgreementModel{1, {}, {}, {en, ru}}), (AgreementModel{1, {}, {}, {ru, en}}));

    AgreementTranslationModel withEmptyLogo = en;
    // The logo is now present but holds a null string, which must differ from no logo both in
    // comparison and in the text form.
    withEmptyLogo.logo = QString();
    EXPECT_NE(en, withEmptyLogo);
    EXPECT_NE(en.toString(), withEmptyLogo.toString());
}

TEST(ValueTypes, AbsentDataStaysDistinctFromEmptyData)
{
    ClientLogBufferEntry absent;
    ClientLogBufferEntry empty;
    // An empty object counts as data that was given, so it must not equal an entry that has none.
    empty.data = QJsonObject();
    EXPECT_NE(absent, empty);
    ClientLogBufferEntry same = empty;
    same.data = QJsonObject{{"status", 200}};
    ClientLogBufferEntry other = same;
    // 200 against 201 shows that the contents are compared, not just whether data is present.
    other.data = QJsonObject{{"status", 201}};
    EXPECT_NE(same, other);

    ClientLogRecord record;
    EXPECT_FALSE(record.data.has_value());
    EXPECT_TRUE(record.toString().contains(QStringLiteral("data: null")));
}

TEST(ValueTypes, GroupCopyWithOptionsReplacedKeepsEveryOtherField)
{
    SubscriptionOptionModel month;
    month.id = 1;
    month.duration = 1;
    SubscriptionOptionModel year;
    year.id = 2;
    year.duration = 12;

    SubscriptionGroupModel group;
    group.family = QStringLiteral("pro");
    group.primaryOptionId = 2;
    group.options = {month, year};

    SubscriptionGroupModel copy = group;
    // Assigning an equal list keeps the groups equal; reversing it below must break equality while
    // the other fields stay as copied.
    copy.options = {month, year};
    EXPECT_EQ(copy, group);
    copy.options = {year, month};
    EXPECT_NE(copy, group);
    EXPECT_EQ(copy.family, group.family);
    EXPECT_EQ(copy.primaryOptionId, group.primaryOptionId);
}

TEST(SubscriptionOptionModelX, FirstTranslationIsTheFirstListedOrNone)
{
    SubscriptionOptionModel option;
    EXPECT_EQ(SubscriptionOptionModelX::firstTranslation(option), std::nullopt);
    TranslationModel ru;
    ru.languageId = 2;
    TranslationModel en;
    en.languageId = 1;
    // The translation with the higher languageId is listed first, so picking the lowest id instead
    // of the first position would fail.
    option.translations = {ru, en};
    EXPECT_EQ(SubscriptionOptionModelX::firstTranslation(option), ru);
}

TEST(PaginationModel, PageNumbersComeFromMetaAsSent)
{
    // The items are deliberately out of order, so a mapper that sorted them would be noticed.
    const QList<int> items = {3, 1, 2};
    EXPECT_EQ(paginationMapper(items, std::nullopt), (PaginationModel<int>{0, 0, 0, items}));
    // Missing numbers become 0, and the 40 is taken from the meta rather than counted from the
    // three items.
    EXPECT_EQ(paginationMapper(items, PageMeta{std::nullopt, std::nullopt, 40}),
              (PaginationModel<int>{0, 0, 40, items}));
    // An empty page keeps its numbers: 25, 2 and 40 come through although there are no items.
    EXPECT_EQ(paginationMapper(QList<int>(), PageMeta{25, 2, 40}), (PaginationModel<int>{25, 2, 40, {}}));
    EXPECT_NE((PaginationModel<int>{1, 1, 3, {1, 2, 3}}), (PaginationModel<int>{1, 1, 3, {3, 2, 1}}));
}

TEST(DeviceSessionModel, TitleJoinsDistinctNonBlankTexts)
{
    struct Case {
        const char* deviceType;
        const char* platform;
        const char* browser;
        const char* title;
    };
    // A text is dropped when it is blank or repeats an earlier one. In the second row the platform
    // is two spaces, so only "desktop" and "Windows" are joined, with a single space between them.
    const Case cases[] = {
        {"desktop", "Windows", "Windows", "desktop Windows"},
        {"desktop", "  ", "Windows", "desktop Windows"},
        {"", " ", "\t", ""},
        {"desktop", "Windows", "Chrome", "desktop Windows Chrome"},
        {" pc", "pc", " pc", " pc pc"},  // duplicates compare untrimmed; kept texts stay untrimmed
    };
    for (const Case& c : cases) {
        DeviceSessionModel session;
        session.deviceType = QString::fromUtf8(c.deviceType);
        session.platform = QString::fromUtf8(c.platform);
        session.browser = QString::fromUtf8(c.browser);
        EXPECT_EQ(session.title(), QString::fromUtf8(c.title)) << c.deviceType << "|" << c.platform << "|" << c.browser;
    }
}

}  // namespace
}  // namespace tavix
