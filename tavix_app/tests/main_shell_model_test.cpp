#include "tavix_app/app/main/main_shell_model.h"

#include "tavix_app/testing/fake_billing_hook.h"

#include <gtest/gtest.h>

namespace {

using tavix::MainShellModel;
using Panel = MainShellModel::Panel;
namespace Menu = tavix::SettingsMenuItems;
namespace Sidebar = tavix::SidebarItems;

TEST(MainShell, panelByOpenEntry)
{
    const std::pair<Sidebar::Value, Panel> cases[] = {{Sidebar::home, Panel::serversList},
                                                      {Sidebar::servers, Panel::emptyPanel},
                                                      {Sidebar::settings, Panel::settingsMenu},
                                                      {Sidebar::personalSettings, Panel::personalMenu},
                                                      {Sidebar::vip, Panel::nothing}};
    for (const auto& [open, panel] : cases) {
        EXPECT_EQ(MainShellModel::panelFor(open), panel) << int(open);
    }
}

TEST(MainShell, menusShimmerWhileLoadingButNotAfterAFailedServerLoad)
{
    struct Case {
        bool userLoading;
        bool vpnLoading;
        qint64 selectedId;
        bool vpnError;
        bool loading;
    };
    const Case cases[] = {
        {true, false, 5, false, true},  {false, true, 5, false, true},  {false, false, 0, false, true},
        {false, false, -1, false, false}, {false, false, 5, false, false}, {false, false, 0, true, false},
        {true, false, 0, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainShellModel::isMenuLoading(c.userLoading, c.vpnLoading, c.selectedId, c.vpnError), c.loading)
            << c.userLoading << c.vpnLoading << c.selectedId << c.vpnError;
    }
}

TEST(MainShell, logEntriesOnlyWithTheDeveloperSwitch)
{
    const QList<Menu::Value> all{Menu::settings, Menu::moreActions, Menu::appLogs, Menu::v2rayLogs, Menu::about};
    EXPECT_EQ(MainShellModel::settingsEntries(all, false), (QList<Menu::Value>{Menu::settings, Menu::moreActions, Menu::about}));
    EXPECT_EQ(MainShellModel::settingsEntries(all, true), all);
}

TEST(MainShell, additionalTextsOfTheRows)
{
    tavix::testing::FakeBillingHook billing;
    billing.setBalance(false, 0, QStringLiteral("EUR"));
    EXPECT_EQ(MainShellModel::additionalText(Menu::balance, &billing, {}), QString());
    EXPECT_EQ(MainShellModel::additionalText(Menu::balance, nullptr, {}), QString());
    billing.setBalance(true, 1234.5, QStringLiteral("USD"));
    EXPECT_EQ(MainShellModel::additionalText(Menu::balance, &billing, {}), billing.balanceText());
    EXPECT_TRUE(billing.balanceText().endsWith(QStringLiteral(" USD")));
    EXPECT_EQ(MainShellModel::additionalText(Menu::refferals, nullptr, {}), QStringLiteral("10%"));
    EXPECT_EQ(MainShellModel::additionalText(Menu::mySubscriptions, nullptr, std::nullopt), QString());
    EXPECT_EQ(MainShellModel::additionalText(Menu::mySubscriptions, nullptr, QStringLiteral("2 active")),
              QStringLiteral("2 active"));
    EXPECT_EQ(MainShellModel::additionalText(Menu::devices, &billing, QStringLiteral("x")), QString());
}

}  // namespace
