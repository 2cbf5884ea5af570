// The billing routes' extras: defaults for missing values and for values of another kind.
#include "tavix_app/app/billing/billing_route_extras.h"

#include "domain/src/entity/subscription_model.h"
#include "feature_universal/src/domain/entity/fund_balance_model.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

RouteState withExtra(const QVariant& extra)
{
    RouteState state;
    state.extra = extra;
    return state;
}

// Numbers pass through, with the whole number 20 widened to 20.0, while a missing, textual or
// boolean amount gives 0.0. The kind of the value has to be checked before converting: QVariant
// would turn the text "12.5" into 12.5 and true into 1.0 by itself.
TEST(BillingRouteExtrasTest, AmountOfThePaymentForm)
{
    SubscriptionOptionModel plan;
    plan.id = 7;
    struct Case {
        const char* name;
        QVariant extra;
        double amount;
    };
    const Case cases[] = {
        {"none", QVariant(), 0.0},
        {"not a map", QVariant(12.5), 0.0},
        {"real", QVariantMap{{"amount", 12.5}, {"isBack", true}}, 12.5},
        {"isBack makes no difference", QVariantMap{{"amount", 12.5}, {"isBack", false}}, 12.5},
        {"whole number", QVariantMap{{"amount", 20}}, 20.0},
        {"text", QVariantMap{{"amount", QStringLiteral("12.5")}}, 0.0},
        {"flag", QVariantMap{{"amount", true}}, 0.0},
        {"with a plan", QVariantMap{{"amount", 9.99}, {"selectedSubscription", QVariant::fromValue(plan)}}, 9.99},
    };
    for (const Case& c : cases) {
        // A missing key also reads as 0.0 here, so these rows don't tell an absent amount from a
        // stored zero.
        EXPECT_EQ(BillingRouteExtras::selectPaymentSystem(withExtra(c.extra)).value("amount").toDouble(), c.amount)
            << c.name;
    }
}

// Only a real boolean true switches the flag on. The text "true" and the number 1 would both
// convert to true through toBool, so the kind must be checked first here as well.
TEST(BillingRouteExtrasTest, VipOnlyFlag)
{
    const auto vipOnly = [](const QVariant& extra) {
        return BillingRouteExtras::subscriptionsList(withExtra(extra)).value("showVipOnly").toBool();
    };
    EXPECT_FALSE(vipOnly(QVariant()));
    EXPECT_TRUE(vipOnly(QVariantMap{{"isNotBackground", true}, {"showVipOnly", true}}));
    EXPECT_FALSE(vipOnly(QVariantMap{{"showVipOnly", false}}));
    EXPECT_FALSE(vipOnly(QVariantMap{{"showVipOnly", QStringLiteral("true")}}));
    EXPECT_FALSE(vipOnly(QVariantMap{{"showVipOnly", 1}}));
}

TEST(BillingRouteExtrasTest, PaymentDetails)
{
    // Reads the details back as a map, although the extra carries them as a FundBalanceModel: the
    // model's fields are expected under their own names.
    const auto details = [](const QVariant& extra) {
        return BillingRouteExtras::paymentUrl(withExtra(extra)).value("paymentDetails").toMap();
    };
    FundBalanceModel link;
    link.action = QStringLiteral("https://pay.example/1");
    link.invoiceId = 3;
    EXPECT_EQ(details(QVariantMap{{"paymentDetails", QVariant::fromValue(link)}}).value("action").toString(),
              link.action);
    EXPECT_EQ(details(QVariantMap{{"paymentDetails", QVariant::fromValue(link)}}).value("invoiceId").toLongLong(), 3);
    // Three shapes without a usable model: no extra at all, a map whose paymentDetails is itself a
    // plain map, and a bare address text. The plain map's "x" must not leak into action.
    for (const QVariant& other : {QVariant(), QVariant(QVariantMap{{"paymentDetails", QVariantMap{{"action", "x"}}}}),
                                  QVariant(QStringLiteral("https://pay.example/1"))}) {
        const QVariantMap empty = details(other);
        // Absent keys and stored defaults read the same through these conversions, so either form
        // of empty details satisfies the checks.
        EXPECT_EQ(empty.value("action").toString(), QString());
        EXPECT_EQ(empty.value("invoiceId").toLongLong(), 0);
        EXPECT_EQ(empty.value("paymentUrl").toString(), QString());
    }
}

}  // namespace
}  // namespace tavix
