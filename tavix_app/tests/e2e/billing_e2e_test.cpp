// The billing feature in the main shell, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QColor>
#include <QLocale>
#include <QJsonObject>
#include <QQuickItem>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using namespace tavix::e2e;

qreal top(AppDriver& app, MenuEntry entry)
{
    QQuickItem* item = app.find(menuItem(entry));
    return item != nullptr ? item->mapToScene(QPointF(0, 0)).y() : -1;
}

bool isRed(const QVariant& color)
{
    const QColor value = color.value<QColor>();
    return color.isValid() && value.isValid() && value.alpha() > 0 && value.red() > 2 * value.green()
           && value.red() > 2 * value.blue();
}

QString priceOf(QQuickItem* invoiceRow)
{
    auto* price = invoiceRow->findChild<QQuickItem*>(QStringLiteral("invoicePrice"));
    return price != nullptr ? price->property("text").toString() : QString();
}

// The program follows the system's language: the flows run in English, and in Russian under their
// Russian ctest entry.
bool russian()
{
    return QLocale::system().language() == QLocale::Russian;
}

// A text of the language table the program shows.
QString shown(const QString& key)
{
    return tableText(russian() ? QStringLiteral("ru") : QStringLiteral("en"), key);
}

// A screenshot's name, marked for the Russian pass.
QString shot(const QString& name)
{
    return russian() ? name + QStringLiteral("_ru") : name;
}

// The personal menu from the sidebar; true once its balance entry reads that text.
bool personalMenuShowsBalance(AppDriver& app, const QString& balance)
{
    app.click(sidebarItem(SidebarEntry::personalSettings));
    const QString entry = menuItem(MenuEntry::balance);
    if (app.waitFor(entry) == nullptr) {
        return false;
    }
    // The menu may be built anew while it loads: the entry is looked up each time.
    const bool shown = app.waitUntil([&app, &entry, &balance]() { return app.text(entry, "additionalText") == balance; });
    EXPECT_TRUE(shown) << app.text(entry, "additionalText").toStdString();
    return shown;
}

void openBalancePage(AppDriver& app)
{
    ASSERT_NO_FATAL_FAILURE(openMenuEntry(app, SidebarEntry::personalSettings, MenuEntry::balance));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/balance")));
    QQuickItem* amount = app.waitFor(QStringLiteral("balance_header_amount"));
    ASSERT_NE(amount, nullptr);
    // The stand-in's demo account holds 25 EUR.
    ASSERT_TRUE(app.waitUntil([amount]() { return amount->property("text").toString() == QStringLiteral("25,00"); }))
        << amount->property("text").toString().toStdString();
}

// On the refill form with its payment systems loaded: cryptomus, then its USDT option.
void chooseUsdt(AppDriver& app)
{
    ASSERT_NE(app.waitFor(QStringLiteral("paymentSystem_cryptomus"), 20000), nullptr);
    app.click(QStringLiteral("paymentSystem_cryptomus"));
    ASSERT_NE(app.waitFor(QStringLiteral("paymentOption_usdt")), nullptr);
    // The expanded system's arrow turns half a turn.
    ASSERT_TRUE(app.waitUntil([&app]() {
        QQuickItem* card = app.find(QStringLiteral("paymentSystem_cryptomus"));
        auto* arrow = card ? card->findChild<QQuickItem*>(QStringLiteral("paymentSystemArrow")) : nullptr;
        return arrow != nullptr && arrow->rotation() == 180;
    }));
    app.click(QStringLiteral("paymentOption_usdt"));
}

// The main button asks for the payment link; once the "browser" has it, the invoice's id.
QString openPaymentLink(AppDriver& app)
{
    const int launchedBefore = app.calls(QStringLiteral("url_launcher")).size();
    app.click(QStringLiteral("refill_main_button"));
    const bool launched = app.waitUntil([&app, launchedBefore]() {
        return app.methods(QStringLiteral("url_launcher")).count(QStringLiteral("launch")) > 0
               && app.calls(QStringLiteral("url_launcher")).size() > launchedBefore;
    }, 20000);
    EXPECT_TRUE(launched);
    if (!launched) {
        return {};
    }
    const QString link = app.calls(QStringLiteral("url_launcher")).last().arguments.toString();
    const QString uuid = QUrl(link).path().section(QLatin1Char('/'), -1);
    EXPECT_FALSE(uuid.isEmpty()) << link.toStdString();
    return uuid;
}

// What the payment page does with the invoice ("paid" or "closed").
void settleInvoice(AppDriver& app, const QString& uuid, const QString& state)
{
    const auto settled = app.service().call("POST", QStringLiteral("/control/invoices"),
                                            QJsonObject{{QStringLiteral("uuid"), uuid}, {QStringLiteral("state"), state}});
    ASSERT_EQ(settled.status, 200) << settled.body.toStdString();
}

// The sidebar's VIP entry: the plans page with the VIP groups only (the stand-in's VIP group is
// the third: periods 7, 8 and 9 for 1, 6 and 12 months, 12 months chosen first).
void openVipPlans(AppDriver& app)
{
    app.click(sidebarItem(SidebarEntry::vip));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/subscriptions_list")));
    ASSERT_NE(app.waitFor(QStringLiteral("plan_9"), 20000), nullptr);
    EXPECT_EQ(app.find(QStringLiteral("plan_3")), nullptr);
    EXPECT_EQ(app.find(QStringLiteral("plan_6")), nullptr);
    EXPECT_EQ(app.find(QStringLiteral("changePlanHint")), nullptr);
    // The chosen period's features once they have risen into place, the first with its icon.
    ASSERT_TRUE(app.waitUntil([&app]() {
        QQuickItem* first = app.find(QStringLiteral("feature_9_0"));
        QQuickItem* second = app.find(QStringLiteral("feature_9_1"));
        return first != nullptr && second != nullptr && first->opacity() == 1.0 && second->opacity() == 1.0;
    }));
    app.screenshot(shot(QStringLiteral("billing_vip_plans")));
}

// From the card's country control to the country page, a tap on the country in that place of the
// list (the rows are sorted by their names in the program's language) and back.
void pickVipCountry(AppDriver& app, int place)
{
    app.click(QStringLiteral("vipCountryControl"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/select_vip_country")));
    ASSERT_TRUE(app.waitUntil([&app, place]() { return app.findVisibleStartingWith(QStringLiteral("vipCountry_")).size() > place; }));
    QQuickItem* country = app.findVisibleStartingWith(QStringLiteral("vipCountry_")).at(place);
    const QString name = country->property("title").toString();
    ASSERT_FALSE(name.isEmpty());
    app.click(country);
    // The page stays; the border moves to the tapped row.
    ASSERT_TRUE(app.waitUntil([country]() { return country->property("chosen").toBool(); }));
    EXPECT_EQ(app.location(), QStringLiteral("/select_vip_country"));
    app.screenshot(shot(QStringLiteral("billing_vip_country")));
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/subscriptions_list")));
    ASSERT_NE(app.waitFor(QStringLiteral("vipCountryControl")), nullptr);
    ASSERT_TRUE(app.waitUntil([&app, name]() { return app.text(QStringLiteral("vipCountryControl"), "title") == name; }))
        << app.text(QStringLiteral("vipCountryControl"), "title").toStdString() << " instead of " << name.toStdString();
    EXPECT_EQ(app.find(QStringLiteral("vipCountryMissing")), nullptr);
    QQuickItem* control = app.find(QStringLiteral("vipCountryControl"));
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(isRed(control->property("borderCardColor")));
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
    EXPECT_EQ(items.last().toInt(), static_cast<int>(SidebarEntry::vip));
    EXPECT_NE(app.find(sidebarItem(SidebarEntry::vip)), nullptr);

    // The stand-in's demo account holds 25 EUR.
    ASSERT_TRUE(personalMenuShowsBalance(app, QStringLiteral("25,00 EUR")));
    EXPECT_LT(top(app, MenuEntry::balance), top(app, MenuEntry::mySubscriptions));
    EXPECT_LT(top(app, MenuEntry::mySubscriptions), top(app, MenuEntry::refferals));
    app.screenshot(shot(QStringLiteral("billing_personal_menu")));

    app.click(menuItem(MenuEntry::mySubscriptions));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/my_subscriptions")));
    ASSERT_NE(app.waitFor(QStringLiteral("mySubscriptions")), nullptr);
    app.screenshot(shot(QStringLiteral("billing_my_subscriptions")));
}

// The personal menu's balance with its search, then a top-up by link with a coupon that the
// stand-in settles, and the way home.
TEST(BillingFlow, BalancePageThenATopUpByLinkWithACouponIsPaidOnReturn)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openBalancePage(app));
    ASSERT_NE(app.waitFor(QStringLiteral("searchPayment")), nullptr);
    app.screenshot(shot(QStringLiteral("billing_balance")));

    // The demo account's plan invoice: 58,72 EUR.
    app.click(QStringLiteral("searchPayment"));
    app.typeText(QStringLiteral("58"));
    ASSERT_TRUE(app.waitUntil([&app]() {
        const QList<QQuickItem*> rows = app.findVisibleStartingWith(QStringLiteral("invoice_"));
        return app.find(QStringLiteral("balanceHistoryShimmer")) == nullptr && rows.size() == 1
               && priceOf(rows.first()) == QStringLiteral("58,72 EUR");
    }, 20000));
    app.screenshot(shot(QStringLiteral("billing_balance_search_found")));

    // A search that finds nothing keeps the field and says so.
    app.pressKey(Qt::Key_A, Qt::ControlModifier);
    app.typeText(QStringLiteral("zzz"));
    ASSERT_NE(app.waitFor(QStringLiteral("balanceSearchEmpty"), 20000), nullptr);
    EXPECT_NE(app.find(QStringLiteral("searchPayment")), nullptr);
    EXPECT_TRUE(app.findVisibleStartingWith(QStringLiteral("invoice_")).isEmpty());
    app.screenshot(shot(QStringLiteral("billing_balance_search_empty")));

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

    ASSERT_NO_FATAL_FAILURE(chooseUsdt(app));
    app.screenshot(shot(QStringLiteral("billing_refill_form")));

    const QString uuid = openPaymentLink(app);
    ASSERT_FALSE(uuid.isEmpty());
    ASSERT_NE(app.waitFor(QStringLiteral("refillCheckingOverlay")), nullptr);
    app.screenshot(shot(QStringLiteral("billing_refill_checking")));

    // The link's invoice is paid in the "browser", then the window comes back.
    ASSERT_NO_FATAL_FAILURE(settleInvoice(app, uuid, QStringLiteral("paid")));
    app.returnToForeground();
    ASSERT_NE(app.waitFor(QStringLiteral("refillResultDialog"), 20000), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("alertTitle")), shown(QStringLiteral("successPurchase")));
    app.screenshot(shot(QStringLiteral("billing_refill_paid")));

    // "On main": home, and the balance holds the 20 paid (the coupon lowered the price only).
    ASSERT_EQ(app.text(QStringLiteral("alertConfirm"), "label"), shown(QStringLiteral("onMainButtonTitle")));
    app.click(QStringLiteral("alertConfirm"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    EXPECT_EQ(app.find(QStringLiteral("refillResultDialog")), nullptr);
    EXPECT_TRUE(personalMenuShowsBalance(app, QStringLiteral("45,00 EUR")));
}

// A payment link that expires before it is paid: on return the form says so, and "Close" leaves
// the form as it was, without the busy backdrop.
TEST(BillingFlow, AnExpiredPaymentLinkIsReportedOnReturn)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openBalancePage(app));
    app.click(QStringLiteral("balanceRefillButton"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/select_payment_system")));
    ASSERT_NE(app.waitFor(QStringLiteral("refillAmount")), nullptr);
    app.click(QStringLiteral("refillAmount"));
    app.typeText(QStringLiteral("7,5"));
    ASSERT_NO_FATAL_FAILURE(chooseUsdt(app));

    const QString uuid = openPaymentLink(app);
    ASSERT_FALSE(uuid.isEmpty());
    ASSERT_NE(app.waitFor(QStringLiteral("refillCheckingOverlay")), nullptr);
    ASSERT_NO_FATAL_FAILURE(settleInvoice(app, uuid, QStringLiteral("closed")));
    app.returnToForeground();

    ASSERT_NE(app.waitFor(QStringLiteral("refillResultDialog"), 20000), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("alertTitle")), shown(QStringLiteral("removeAccPCTitle")));
    EXPECT_EQ(app.text(QStringLiteral("alertMessage")), shown(QStringLiteral("timeoutPaymentUrl")));
    EXPECT_EQ(app.find(QStringLiteral("refillCheckingOverlay")), nullptr);
    app.screenshot(shot(QStringLiteral("billing_refill_link_expired")));

    ASSERT_EQ(app.text(QStringLiteral("alertConfirm"), "label"), shown(QStringLiteral("closeButtonTitle")));
    app.click(QStringLiteral("alertConfirm"));
    ASSERT_TRUE(app.waitUntil([&app]() { return app.find(QStringLiteral("refillResultDialog")) == nullptr; }));
    EXPECT_EQ(app.location(), QStringLiteral("/select_payment_system"));
    EXPECT_NE(app.find(QStringLiteral("refillAmount")), nullptr);
    // Nothing was paid.
    EXPECT_TRUE(personalMenuShowsBalance(app, QStringLiteral("25,00 EUR")));
}

// The sidebar's VIP entry: a period bought without a country asks for one; with it the purchase
// is paid from the balance and thanked for.
TEST(BillingFlow, VipPlanNeedsACountryAndIsPaidFromTheBalance)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openVipPlans(app));

    // One month of VIP: 14,99 EUR.
    app.click(QStringLiteral("subscription_duration_7"));
    ASSERT_NE(app.waitFor(QStringLiteral("planBuy_7")), nullptr);
    app.click(QStringLiteral("planBuy_7"));
    ASSERT_NE(app.waitFor(QStringLiteral("vipCountryMissing")), nullptr);
    QQuickItem* control = app.find(QStringLiteral("vipCountryControl"));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(isRed(control->property("borderCardColor")));
    EXPECT_EQ(app.location(), QStringLiteral("/subscriptions_list"));
    app.screenshot(shot(QStringLiteral("billing_vip_country_missing")));

    ASSERT_NO_FATAL_FAILURE(pickVipCountry(app, 1));
    ASSERT_NE(app.find(QStringLiteral("subscription_duration_7")), nullptr);
    app.click(QStringLiteral("planBuy_7"));
    ASSERT_TRUE(app.waitUntil([&app]() { return app.text(QStringLiteral("snackBarText")) == shown(QStringLiteral("successBuyVipServer")); }, 20000))
        << app.text(QStringLiteral("snackBarText")).toStdString();
    app.screenshot(shot(QStringLiteral("billing_vip_bought")));
    EXPECT_TRUE(personalMenuShowsBalance(app, QStringLiteral("10,01 EUR")));
}

// A period dearer than the balance: the prompt; cancel keeps the page, confirm opens the refill
// form for the plan's price from the balance page.
TEST(BillingFlow, ADearerPlanAsksToReplenishAndOpensTheFormForThePlan)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openVipPlans(app));
    ASSERT_NO_FATAL_FAILURE(pickVipCountry(app, 2));

    // Twelve months of VIP: 125,92 EUR against 25,00.
    app.click(QStringLiteral("planBuy_9"));
    ASSERT_NE(app.waitFor(QStringLiteral("replenishPromptDialog")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("alertTitle")), shown(QStringLiteral("replenishBalanceTitle")));
    app.screenshot(shot(QStringLiteral("billing_replenish_prompt")));
    app.click(QStringLiteral("alertCancel"));
    ASSERT_TRUE(app.waitUntil([&app]() { return app.find(QStringLiteral("replenishPromptDialog")) == nullptr; }));
    EXPECT_EQ(app.location(), QStringLiteral("/subscriptions_list"));

    app.click(QStringLiteral("planBuy_9"));
    ASSERT_NE(app.waitFor(QStringLiteral("replenishPromptDialog")), nullptr);
    app.click(QStringLiteral("alertConfirm"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/select_payment_system")));
    QQuickItem* amount = app.waitFor(QStringLiteral("balance_header_amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("125,92"));
    EXPECT_EQ(app.find(QStringLiteral("refillAmount")), nullptr);
    ASSERT_NE(app.waitFor(QStringLiteral("paymentSystemsList"), 20000), nullptr);
    app.screenshot(shot(QStringLiteral("billing_refill_for_plan")));

    // The form lies over the personal menu's first page.
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/balance")));
}

// The settings menu's plans entry: every group, the hint under the first card, and the account's
// premium period as its current tariff.
void openAllPlans(AppDriver& app)
{
    ASSERT_NO_FATAL_FAILURE(openMenuEntry(app, SidebarEntry::settings, MenuEntry::vip));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/subscriptions_list")));
    for (const char* card : {"plan_3", "plan_6", "plan_9", "changePlanHint"}) {
        ASSERT_NE(app.waitFor(QString::fromLatin1(card), 20000), nullptr);
    }
    EXPECT_EQ(app.text(QStringLiteral("planBuy_6"), "title"), shown(QStringLiteral("currentTariff")));
    EXPECT_EQ(app.text(QStringLiteral("planBuy_3"), "title"), shown(QStringLiteral("changeFreePlan")));
    app.screenshot(shot(QStringLiteral("billing_plans_all")));
}

TEST(BillingFlow, TheSettingsMenuListsEveryPlanWithTheCurrentOne)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openAllPlans(app));
    // The current tariff buys nothing.
    app.click(QStringLiteral("planBuy_6"));
    EXPECT_EQ(app.find(QStringLiteral("purchaseOverlay")), nullptr);
    EXPECT_EQ(app.find(QStringLiteral("replenishPromptDialog")), nullptr);
}

// The billing pages in a Russian system: balance, refill form, every plan, a VIP card without a
// country and the country page.
TEST(BillingFlow, PagesInRussian)
{
    // Qt reads the system language once per process: this flow's ctest entry starts it in Russian.
    if (!russian()) {
        GTEST_SKIP() << "needs a Russian system language (LANG=ru_RU.UTF-8), as its ctest entry sets";
    }
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openBalancePage(app));
    EXPECT_EQ(app.text(QStringLiteral("balance_header_label")), shown(QStringLiteral("yourBalance")));
    EXPECT_EQ(app.text(QStringLiteral("balanceRefillButton"), "title"), shown(QStringLiteral("refill")));
    app.screenshot(shot(QStringLiteral("billing_balance")));

    app.click(QStringLiteral("balanceRefillButton"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/select_payment_system")));
    ASSERT_NE(app.waitFor(QStringLiteral("refillAmountTooSmall")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("app_bar_title")), shown(QStringLiteral("refillSum")));
    app.click(QStringLiteral("refillAmount"));
    app.typeText(QStringLiteral("20"));
    ASSERT_NO_FATAL_FAILURE(chooseUsdt(app));
    app.screenshot(shot(QStringLiteral("billing_refill_form")));

    ASSERT_NO_FATAL_FAILURE(openAllPlans(app));
    ASSERT_NO_FATAL_FAILURE(openVipPlans(app));
    app.click(QStringLiteral("subscription_duration_7"));
    app.click(QStringLiteral("planBuy_7"));
    ASSERT_NE(app.waitFor(QStringLiteral("vipCountryMissing")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("vipCountryMissing")), shown(QStringLiteral("butPrivateVpnTitle")));
    app.screenshot(shot(QStringLiteral("billing_vip_country_missing")));
    ASSERT_NO_FATAL_FAILURE(pickVipCountry(app, 0));
}

}  // namespace
