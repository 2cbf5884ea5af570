// What the billing pages compute: month words, period cells and lines, header amounts, buttons,
// result dialogs and the amount field's filter.
#include "tavix_app/app/billing/billing_presentation.h"

#include "tavix_app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using P = BillingPresentation;

// The word follows the Russian plural rule in both languages, which is why English reads "21
// month". The last digit decides, except that numbers ending in 11 to 14 take monthMany: 21 gives
// month1 and 22 gives monthFew, but 11 and 112 give monthMany. Zero also maps to monthMany, though
// its label is the infinity sign without any word.
TEST(BillingPresentationTest, PeriodCellsUseTheMonthWordOfTheirNumber)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto ru = lookupAppLocalizations(QLocale(QStringLiteral("ru")));
    struct Case {
        qint64 months;
        const char* key;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {1, "month1", "1 month", "1 месяц"},        {2, "monthFew", "2 months", "2 месяца"},
        {5, "monthMany", "5 months", "5 месяцев"},  {11, "monthMany", "11 months", "11 месяцев"},
        {12, "monthMany", "12 months", "12 месяцев"}, {21, "month1", "21 month", "21 месяц"},
        {22, "monthFew", "22 months", "22 месяца"}, {112, "monthMany", "112 months", "112 месяцев"},
        {0, "monthMany", "∞", "∞"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.months);
        EXPECT_EQ(P::monthWordKey(c.months), QString::fromLatin1(c.key));
        EXPECT_EQ(P::periodLabel(*en, c.months), QString::fromUtf8(c.english));
        EXPECT_EQ(P::periodLabel(*ru, c.months), QString::fromUtf8(c.russian));
    }
}

// The price passed in is for one month and the line shows the product: 5.0 times 12 gives 60,00.
TEST(BillingPresentationTest, PeriodPriceLineIsTheWholePeriodsPrice)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    EXPECT_EQ(P::periodPriceLine(*en, 5.0, 12, QStringLiteral("EUR")), QStringLiteral("60,00 EUR for 12 months"));
    // Thousands are separated by a no-break space and decimals by a comma even with English texts,
    // so the amount format doesn't follow the language.
    EXPECT_EQ(P::periodPriceLine(*en, 1234.5, 1, QStringLiteral("USD")),
              QStringLiteral("1\u00a0234,50 USD for 1 month"));
}

TEST(BillingPresentationTest, ButtonsAndHint)
{
    // The flag outranks the number: 1 gives currentTariff when it is true and changeFreePlan when
    // it is false.
    EXPECT_EQ(P::buyButtonKey(true, 1), QStringLiteral("currentTariff"));
    EXPECT_EQ(P::buyButtonKey(false, 1), QStringLiteral("changeFreePlan"));
    EXPECT_EQ(P::buyButtonKey(false, 2), QStringLiteral("buyButtonTitle"));
    EXPECT_EQ(P::buyButtonKey(false, 4), QStringLiteral("buyButtonTitle"));

    // The hint needs the flag to be false and the number to be other than 1; either condition
    // alone hides it.
    EXPECT_TRUE(P::showsPlanHint(false, 2));
    EXPECT_FALSE(P::showsPlanHint(false, 1));
    EXPECT_FALSE(P::showsPlanHint(true, 3));
}

// The second argument is a percentage taken off: 20.0 less 10 percent gives 18,00 beside the full
// 20,00. With no percentage the second text stays empty, and a zero amount is written as a bare 0
// without decimals.
TEST(BillingPresentationTest, RefillHeader)
{
    EXPECT_EQ(P::refillHeader(0.0, 0), (P::Header{QStringLiteral("0"), QString()}));
    EXPECT_EQ(P::refillHeader(20.0, 0), (P::Header{QStringLiteral("20,00"), QString()}));
    EXPECT_EQ(P::refillHeader(20.0, 10), (P::Header{QStringLiteral("20,00"), QStringLiteral("18,00")}));
    EXPECT_EQ(P::refillHeader(10.0, 10), (P::Header{QStringLiteral("10,00"), QStringLiteral("9,00")}));
}

TEST(BillingPresentationTest, ResultDialogs)
{
    // No state and a pending payment both yield no dialog, so nothing is shown until the payment
    // reaches an outcome.
    EXPECT_FALSE(P::resultDialog(std::nullopt));
    EXPECT_FALSE(P::resultDialog(StateInvoicePayment::pending));
    EXPECT_EQ(P::resultDialog(StateInvoicePayment::paid),
              (P::ResultDialog{QStringLiteral("successPurchase"), QString(), QStringLiteral("onMainButtonTitle"), true}));
    // The unknown and closed states share title, button and a false flag; only the message tells
    // them apart.
    EXPECT_EQ(P::resultDialog(StateInvoicePayment::unknown),
              (P::ResultDialog{QStringLiteral("removeAccPCTitle"), QStringLiteral("errorPayment"),
                               QStringLiteral("closeButtonTitle"), false}));
    EXPECT_EQ(P::resultDialog(StateInvoicePayment::closed),
              (P::ResultDialog{QStringLiteral("removeAccPCTitle"), QStringLiteral("timeoutPaymentUrl"),
                               QStringLiteral("closeButtonTitle"), false}));
}

TEST(BillingPresentationTest, AmountField)
{
    EXPECT_EQ(P::amountPrefix(QStringLiteral("EUR")), QStringLiteral("€"));
    // The currency code must match exactly: lower case or a leading space already loses the sign.
    for (const char* other : {"USD", "", "eur", " EUR"}) {
        EXPECT_EQ(P::amountPrefix(QString::fromLatin1(other)), QString()) << other;
    }
    // The filter judges text while it is being typed, so unfinished forms such as an empty field,
    // "12," and ",5" have to pass, or the user could never get beyond them.
    for (const char* accepted : {"", "1", "12,5", "12.50", "12,", ",5", "0"}) {
        EXPECT_TRUE(P::isAcceptableAmountText(QString::fromLatin1(accepted))) << accepted;
    }
    // Refused are a third decimal, a second separator, signs, spaces and letters. Number parsing
    // alone wouldn't do as the check, since it accepts "1e3" and "nan".
    for (const char* refused : {"12,555", "1a", "1,2,3", "-1", "1e3", " 1", "nan"}) {
        EXPECT_FALSE(P::isAcceptableAmountText(QString::fromLatin1(refused))) << refused;
    }
}

}  // namespace
}  // namespace tavix
