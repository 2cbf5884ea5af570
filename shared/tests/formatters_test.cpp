/*
 * Pins down the exact text that the formatting, parsing and validation helpers produce or accept.
 * Most tests feed a table of inputs to one function and print the input when a row fails, so a new
 * case is usually one more row. Date results are compared as instants or against text converted on
 * the spot, which keeps the tests independent of the machine's time zone.
 */
#include "shared/constants/flavor.h"
#include "shared/constants/vpn_protocol.h"
#include "shared/utils/formatters.h"
#include "shared/utils/number_utils.h"
#include "shared/utils/string_validator.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

QDateTime utc(int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute), Qt::UTC);
}

TEST(TryParseISODateToLocal, ReadsZoneLessTextAsUtcAndConvertsToLocal)
{
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    // An offset is subtracted to reach UTC: 10:00 at +03:00 is 07:00, and 10:00 at -01:30 is
    // 11:30. A fraction may follow a point or a comma and is cut to milliseconds, so ,0254 gives
    // 25. Hour 24, impossible dates, a separator without digits, a one-digit offset hour and a
    // date without a time are refused.
    const Case cases[] = {
        {"2024-05-01T10:00:00", utc(10)},
        {"2024-05-01T10:00:00+03:00", utc(7)},
        {"2024-05-01T10:00:00-0130", utc(11, 30)},
        {"  2024-05-01T10:00:00Z  ", utc(10)},
        {"2024-05-01T10:00:00z", utc(10)},
        {"2024-05-01 10:00", utc(10)},
        {"2024-05-01T10:00Z", utc(10)},
        {"2024-05-01T10:00:00.5Z", QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 500), Qt::UTC)},
        {"2024-05-01T10:00:00,0254-01:00", QDateTime(QDate(2024, 5, 1), QTime(11, 0, 0, 25), Qt::UTC)},
        {"2024-05-01T10:00:00 +03:00", utc(7)},
        {"20240501T100000Z", utc(10)},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-02-30T10:00:00Z", std::nullopt},
        {"2024-05-01T10:00:00.Z", std::nullopt},
        {"2024-05-01T10:00:00+3:00", std::nullopt},
        {"2024-05-01", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-13-01T10:00:00", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = tryParseISODateToLocal(QString::fromLatin1(c.text));
        // Stops the test on a mismatch, so the expected value is not read below when there is
        // none.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected) << c.text;
            // Equality of QDateTime compares instants, so a UTC result would pass the check above;
            // the local form needs its own check.
            EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime) << c.text;
        }
    }
}

TEST(FormatISODate, ReadsZoneLessTextAsLocalAndFormatsDayMonthYear)
{
    // Text without a zone is local time here, not UTC as in the parser above, so the hour is the
    // same on every machine.
    EXPECT_EQ(formatISODate(QStringLiteral("2024-05-01T10:00:00")), QStringLiteral("01.05.2024 10:00"));
    const QString expected = utc(10).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    EXPECT_EQ(formatISODate(QStringLiteral("2024-05-01T10:00:00Z")), expected);
    // Unreadable server text must not fail into a screen.
    EXPECT_EQ(formatISODate(QStringLiteral("word")), QString());
}

TEST(CalculationResultAmount, FormatsTheDiscountedPriceWithTwoDecimals)
{
    // No discount gives an empty string and not the full price.
    EXPECT_EQ(calculationResultAmount(0, 100.0), QString());
    EXPECT_EQ(calculationResultAmount(10, 100.0), QStringLiteral("90.00"));
    EXPECT_EQ(calculationResultAmount(100, 100.0), QStringLiteral("0.00"));
    // 9.99 less 15 percent is 8.4915, shown as 8.49.
    EXPECT_EQ(calculationResultAmount(15, 9.99), QStringLiteral("8.49"));
}

TEST(RoundingAndTraffic, WholeValuesHaveNoDecimalsOthersOne)
{
    // The choice of decimals depends on the value before rounding: 2.96 rounds to 3 but isn't
    // whole, so it stays "3.0", and 0.04 becomes "0.0" while a true zero is "0".
    const std::pair<double, const char*> rounding[] = {{1.0, "1"}, {1.5, "1.5"}, {2.96, "3.0"}, {0.04, "0.0"}, {0.0, "0"}};
    for (const auto& [value, text] : rounding) {
        EXPECT_EQ(roundingFloatNumber(value), QString::fromLatin1(text)) << value;
    }
    EXPECT_EQ(formatTrafficMegabytes(0), QStringLiteral("0"));
    EXPECT_EQ(formatTrafficMegabytes(1048576), QStringLiteral("1"));
    // 1,572,864 bytes divided by 1,048,576 make 1.5.
    EXPECT_EQ(formatTrafficMegabytes(1048576 + 524288), QStringLiteral("1.5"));
}

TEST(CapitalizeFirstLetter, UpperCasesOnlyTheFirstCharacter)
{
    EXPECT_EQ(capitalizeFirstLetter(QString()), QString());
    EXPECT_EQ(capitalizeFirstLetter(QStringLiteral("abc")), QStringLiteral("Abc"));
    EXPECT_EQ(capitalizeFirstLetter(QStringLiteral("1a")), QStringLiteral("1a"));
}

TEST(FormatPrice, GroupsWithNoBreakSpacesAndUsesADecimalComma)
{
    // Built from its code because in the source it would look like an ordinary space.
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(NumberUtils::formatPrice(1234567.891), QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,89"));
    EXPECT_EQ(NumberUtils::formatPrice(0), QStringLiteral("0,00"));
    EXPECT_EQ(NumberUtils::formatPrice(1234.5), QStringLiteral("1") + nbsp + QStringLiteral("234,50"));
    EXPECT_EQ(NumberUtils::formatPrice(-12.5), QStringLiteral("-12,50"));
    // Rounding comes before grouping: 999.999 becomes 1000.00, which then needs a separator.
    EXPECT_EQ(NumberUtils::formatPrice(999.999), QStringLiteral("1") + nbsp + QStringLiteral("000,00"));
}

TEST(ValidateEmail, AcceptsAndRefusesTheStrictForms)
{
    // The two lengths sit on either side of the limit: 65 characters before the @ pass, 66 don't.
    const QString local65 = QString(65, QLatin1Char('a'));
    const QString local66 = QString(66, QLatin1Char('a'));
    // Outer spaces and a final newline are refused and not trimmed, so a caller has to trim typed
    // input first. The last label needs at least two characters, and a digit in it is refused.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("a@b.cc"), true},
        {QStringLiteral("first.last@mail.example.com"), true},
        {local65 + QStringLiteral("@example.com"), true},
        {QStringLiteral("a+tag@ex-ample.org"), true},
        {QStringLiteral("a..b@example.com"), false},
        {QStringLiteral(".ab@example.com"), false},
        {QStringLiteral("ab.@example.com"), false},
        {QStringLiteral("ab@-example.com"), false},
        {QStringLiteral("ab@example-.com"), false},
        {QStringLiteral("ab@example.c"), false},
        {QStringLiteral("ab@example.c0m"), false},
        {QStringLiteral("ab@example"), false},
        {local66 + QStringLiteral("@example.com"), false},
        {QStringLiteral("a b@example.com"), false},
        {QStringLiteral(" ab@example.com"), false},
        {QStringLiteral("ab@example.com\n"), false},
        {QStringLiteral("äb@example.com"), false},
        {QString(), false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(StringValidator::validateEmail(text), valid) << text.toStdString();
    }
}

TEST(BuildConstants, FlavorAndProtocolResolveByExactName)
{
    EXPECT_EQ(flavorFromName(QStringLiteral("production")), Flavor::production);
    EXPECT_EQ(flavorFromName(QStringLiteral("develop")), Flavor::develop);
    EXPECT_FALSE(flavorFromName(QStringLiteral("Production")).has_value());
    EXPECT_EQ(flavorName(kAppFlavor()), kAppFlavorName());
    // Each name must lead back to its protocol. The list is written by hand, so a new protocol is
    // checked only once it is added here.
    for (auto protocol : {VpnProtocol::vless, VpnProtocol::singbox, VpnProtocol::shadowsocks}) {
        EXPECT_EQ(vpnProtocolFromName(vpnProtocolName(protocol)), protocol);
    }
    EXPECT_FALSE(vpnProtocolFromName(QStringLiteral("wireguard")).has_value());
}

}  // namespace
}  // namespace tavix
