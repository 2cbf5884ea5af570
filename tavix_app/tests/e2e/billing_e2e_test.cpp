// The billing feature in the main shell, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QQuickItem>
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
}

}  // namespace
