// The billing feature in the main shell, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using namespace tavix::e2e;

// SettingsMenuItems and SidebarItems (tavix_app/resources).
constexpr int mySubscriptionsEntry = 1;
constexpr int balanceEntry = 12;
constexpr int refferalsEntry = 13;
constexpr int personalSidebarItem = 3;
constexpr int vipSidebarItem = 4;

qreal top(AppDriver& app, int entry)
{
    QQuickItem* item = app.find(QStringLiteral("menuItem_%1").arg(entry));
    return item != nullptr ? item->mapToScene(QPointF(0, 0)).y() : -1;
}

TEST(BillingFlow, ThePersonalMenuBeginsWithTheBalanceAndTheSidebarEndsWithVip)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));

    QQuickItem* sidebar = app.waitFor(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    const QVariantList items = sidebar->property("items").toList();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.last().toInt(), vipSidebarItem);
    EXPECT_NE(app.find(QStringLiteral("navigation_item_%1").arg(vipSidebarItem)), nullptr);

    app.click(QStringLiteral("navigation_item_%1").arg(personalSidebarItem));
    QQuickItem* balance = app.waitFor(QStringLiteral("menuItem_%1").arg(balanceEntry));
    ASSERT_NE(balance, nullptr);
    // The stand-in's demo account holds 25 EUR.
    ASSERT_TRUE(app.waitUntil([balance]() { return balance->property("additionalText").toString() == QStringLiteral("25,00 EUR"); }))
        << balance->property("additionalText").toString().toStdString();
    EXPECT_LT(top(app, balanceEntry), top(app, mySubscriptionsEntry));
    EXPECT_LT(top(app, mySubscriptionsEntry), top(app, refferalsEntry));
    app.screenshot(QStringLiteral("billing_personal_menu"));

    app.click(QStringLiteral("menuItem_%1").arg(mySubscriptionsEntry));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/my_subscriptions")));
    ASSERT_NE(app.waitFor(QStringLiteral("mySubscriptions")), nullptr);
    app.screenshot(QStringLiteral("billing_my_subscriptions"));
}

// The personal menu's balance, then a top-up by link with a coupon that the stand-in settles.
TEST(BillingFlow, BalancePageThenATopUpByLinkWithACouponIsPaidOnReturn)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    app.click(QStringLiteral("navigation_item_%1").arg(personalSidebarItem));
    ASSERT_NE(app.waitFor(QStringLiteral("menuItem_%1").arg(balanceEntry)), nullptr);
    app.click(QStringLiteral("menuItem_%1").arg(balanceEntry));

    QQuickItem* amount = app.waitFor(QStringLiteral("balance_header_amount"));
    ASSERT_NE(amount, nullptr);
    ASSERT_TRUE(app.waitUntil([amount]() { return amount->property("text").toString() == QStringLiteral("25,00"); }))
        << amount->property("text").toString().toStdString();
    ASSERT_NE(app.waitFor(QStringLiteral("searchPayment")), nullptr);
    app.screenshot(QStringLiteral("billing_balance"));

    // A search that finds nothing keeps the field and says so.
    app.click(QStringLiteral("searchPayment"));
    app.typeText(QStringLiteral("zzz"));
    ASSERT_NE(app.waitFor(QStringLiteral("balanceSearchEmpty"), 20000), nullptr);
    app.screenshot(QStringLiteral("billing_balance_search_empty"));

    app.click(QStringLiteral("balanceRefillButton"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/select_payment_system")));
    ASSERT_NE(app.waitFor(QStringLiteral("refillAmountTooSmall")), nullptr);
    app.click(QStringLiteral("refillAmount"));
    app.typeText(QStringLiteral("20"));
    ASSERT_NE(app.waitFor(QStringLiteral("paymentSystemsList"), 20000), nullptr);

    app.click(QStringLiteral("coupon"));
    app.typeText(QStringLiteral("WELCOME10"));
    app.click(QStringLiteral("refill_main_button"));  // applies the coupon
    ASSERT_NE(app.waitFor(QStringLiteral("appliedCoupon"), 20000), nullptr);
    QQuickItem* crossed = app.waitFor(QStringLiteral("balance_header_crossed"));
    ASSERT_NE(crossed, nullptr);
    EXPECT_EQ(crossed->property("text").toString(), QStringLiteral("20,00"));
    QQuickItem* discounted = app.find(QStringLiteral("balance_header_amount"));
    ASSERT_NE(discounted, nullptr);
    EXPECT_EQ(discounted->property("text").toString(), QStringLiteral("18,00"));

    ASSERT_NE(app.waitFor(QStringLiteral("paymentSystem_cryptomus"), 20000), nullptr);
    app.click(QStringLiteral("paymentSystem_cryptomus"));
    ASSERT_NE(app.waitFor(QStringLiteral("paymentOption_usdt")), nullptr);
    app.click(QStringLiteral("paymentOption_usdt"));
    app.screenshot(QStringLiteral("billing_refill_form"));

    const int launchedBefore = app.calls(QStringLiteral("url_launcher")).size();
    app.click(QStringLiteral("refill_main_button"));  // asks for the payment link
    ASSERT_TRUE(app.waitUntil([&app, launchedBefore]() {
        return app.methods(QStringLiteral("url_launcher")).count(QStringLiteral("launch")) > 0
               && app.calls(QStringLiteral("url_launcher")).size() > launchedBefore;
    }, 20000));
    ASSERT_NE(app.waitFor(QStringLiteral("refillCheckingOverlay")), nullptr);
    app.screenshot(QStringLiteral("billing_refill_checking"));

    // The link's invoice is paid in the "browser", then the window comes back.
    const QString link = app.calls(QStringLiteral("url_launcher")).last().arguments.toString();
    const QString uuid = QUrl(link).path().section(QLatin1Char('/'), -1);
    ASSERT_FALSE(uuid.isEmpty()) << link.toStdString();
    const auto paid = app.service().call("POST", QStringLiteral("/control/invoices"),
                                         QJsonObject{{QStringLiteral("uuid"), uuid}, {QStringLiteral("state"), QStringLiteral("paid")}});
    ASSERT_EQ(paid.status, 200) << paid.body.toStdString();
    app.returnToForeground();
    ASSERT_NE(app.waitFor(QStringLiteral("refillResultDialog"), 20000), nullptr);
    app.screenshot(QStringLiteral("billing_refill_paid"));
}

}  // namespace
