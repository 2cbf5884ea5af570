/*
 * Feeds fixed inputs to the static helpers that decide which settings rows appear, in what order,
 * with what side text and which trailing icon, and compares the answers with literal tables. No
 * view is created: a fake billing hook supplies the balance and plain structs supply the filter
 * and loading flags. Each case prints its item, name or inputs on failure, since the loops would
 * otherwise hide which row broke.
 */
#include "tavix_app/app/settings/settings_menu_rows.h"
#include "tavix_app/app/settings/settings_menu_model.h"

#include "tavix_app/testing/fake_billing_hook.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using S = SettingsMenuItems::Value;

// Serves both as the filter's input and as the expected result when the log and plans rows all
// stay, so adding an entry here changes both sides of those cases.
const QList<S> runningSettingsMenu{S::vip,   S::settings, S::faq,       S::contacts,   S::support,
                                   S::about, S::appLogs,  S::v2rayLogs, S::moreActions};

TEST(SettingsMenuRowsTest, AdditionalTextOfEachKindOfEntry)
{
    testing::FakeBillingHook billing;
    // 1234.5 must come out as 1 234,50 USD: a no-break space between thousands, a decimal comma
    // and two decimals.
    billing.setBalance(true, 1234.5, QStringLiteral("USD"));
    // Left without setBalance, so the balance row must stay blank just as it does with a null
    // hook.
    testing::FakeBillingHook noBalance;
    struct Case {
        S item;
        const BillingHook* billing;
        QString expected;
    };
    // The plans date is passed in for each item, but only mySubscriptions may return it.
    const QList<Case> cases{
        {S::mySubscriptions, nullptr, QStringLiteral("до 01.02")},
        {S::balance, nullptr, QString()},
        {S::balance, &noBalance, QString()},
        {S::balance, &billing, QStringLiteral("1\u00A0234,50 USD")},
        {S::refferals, nullptr, QStringLiteral("10%")},
        {S::exit, &billing, QString()},
        {S::settings, &billing, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsMenuRows::additionalText(c.item, QStringLiteral("до 01.02"), c.billing), c.expected)
            << SettingsMenuItems::toString(c.item).toStdString();
    }
}

TEST(SettingsMenuRowsTest, BuildKeepsTheOrderAndFollowsTheBalance)
{
    testing::FakeBillingHook billing;
    const QList<S> personal{S::balance, S::mySubscriptions, S::refferals, S::exit};
    // Without a balance the row itself remains first with empty text; it is not dropped.
    EXPECT_EQ(SettingsMenuRows::build(personal, {}, &billing),
              (QList<MenuButtonConfig>{{S::balance, {}}, {S::mySubscriptions, {}}, {S::refferals, "10%"}, {S::exit, {}}}));
    billing.setBalance(true, 7, QStringLiteral("EUR"));
    EXPECT_EQ(SettingsMenuRows::build(personal, {}, &billing).first().additionalText, QStringLiteral("7,00 EUR"));
}

TEST(SettingsMenuRowsTest, SettingsMenuFilter)
{
    struct Case {
        const char* name;
        SettingsMenuRows::Filter filter;
        QList<S> expected;
    };
    const QList<S> withoutLogs{S::vip, S::settings, S::faq, S::contacts, S::support, S::about, S::moreActions};
    const QList<S> pageWithoutLogsOrPlans{S::vip, S::settings, S::faq, S::contacts, S::support, S::about};
    // Filter flags read as logs, shell, plans link. The plans row, moreActions, survives when
    // either of the last two is set; the log rows depend on the first alone.
    const QList<Case> cases{
        {"page, logs off, no plans link", {false, false, false}, pageWithoutLogsOrPlans},
        {"page, logs off, plans link", {false, false, true}, withoutLogs},
        {"page, logs on, plans link", {true, false, true}, runningSettingsMenu},
        {"page, logs on, no plans link",
         {true, false, false},
         {S::vip, S::settings, S::faq, S::contacts, S::support, S::about, S::appLogs, S::v2rayLogs}},
        {"shell keeps the plans row", {false, true, false}, withoutLogs},
        {"shell, logs on", {true, true, false}, runningSettingsMenu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsMenuRows::shownSettingsEntries(runningSettingsMenu, c.filter), c.expected) << c.name;
    }
}

TEST(SettingsMenuRowsTest, PlaceholderWhileLoadingOrWithoutServer)
{
    struct Case {
        SettingsMenuRows::LoadingInputs inputs;
        bool expected;
    };
    // A loading user blocks the menu in each case. A VPN error outranks both a running VPN load
    // and server id 0, so {false, true, true, 0} is not loading.
    const QList<Case> cases{
        {{false, false, false, 5}, false},
        {{true, false, false, 5}, true},
        {{false, true, false, 5}, true},
        {{false, false, false, 0}, true},
        // A failed VPN load leaves no server chosen: the menu must still take taps.
        {{false, false, true, 0}, false},
        {{false, true, true, 0}, false},
        {{true, false, true, 0}, true},
    };
    for (const Case& c : cases) {
        const auto& i = c.inputs;
        EXPECT_EQ(SettingsMenuRows::isLoading(i), c.expected)
            << i.isLoadingInitUser << i.isLoadingInitVPN << i.isErrorInitVPN << " id " << i.selectedServerId;
    }
}

TEST(SettingsMenuRowsTest, TrailingIconIsTheShareMarkForThePlansRowElseAnArrow)
{
    struct Case {
        S item;
        bool selected;
        const char* icon;
    };
    // Selection swaps the bold and tight arrows for an ordinary row but leaves the plans row's
    // icon alone.
    const Case cases[] = {{S::moreActions, false, "assets/icons/share.svg"},
                          {S::moreActions, true, "assets/icons/share.svg"},
                          {S::faq, true, "assets/desktop_icons/bold_arrow_right.svg"},
                          {S::faq, false, "assets/desktop_icons/tight_arrow_right.svg"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsMenuModel::trailingIconPath(c.item, c.selected), QLatin1String(c.icon))
            << SettingsMenuItems::toString(c.item).toStdString() << c.selected;
    }
}

}  // namespace
}  // namespace tavix
