/*
 * Runs the desktop main shell as real QML over real stores with fake services beneath, and checks
 * it through clicks, keys and item geometry. SetUp builds the stores, show() loads the shell and
 * hands them to it, and loadServers() brings in the account and the server list, so most tests
 * begin with these two calls in that order. Input travels through the QML into MainStore; results
 * are read back from the store, the router, or items and menu models looked up by object name.
 */
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"
#include "tavix_app/app/settings/settings_menu_model.h"

#include "data/src/dev/dev_config.h"
#include "data/testing/temp_preferences.h"
#include "shared/config/service_locator.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/app/logic/billing_hook.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/router.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_billing_hook.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_vpn_account.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/qml_page_host.h"
#include "tavix_app/testing/user_service_harness.h"
#include "tavix_app/testing/vpn_service_harness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>

namespace tavix::testing {
namespace {

using S = SettingsMenuItems::Value;

// The desktop main shell offscreen, over the signed-in stores of a running client on fake
// services; a plain item stands in for the inner shell's page.
class MainFlowViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Form factor and language are process-wide and are set before show() creates the shell.
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        auto& locator = serviceLocator();
        // The locator wants shared pointers, but the timers and the billing hook are plain members
        // of the fixture. A shared_ptr with an empty owner points at them without ever deleting
        // them, so they have to be unregistered before the fixture is destroyed.
        locator.registerSingleton<TimerService>(std::shared_ptr<TimerService>(std::shared_ptr<void>(), &h.timers));
        locator.registerSingleton<BillingHook>(std::shared_ptr<BillingHook>(std::shared_ptr<void>(), &billing));
        locator.registerSingleton<DevConfig>(devConfig);
        navigation.setRouter(&router);
        // The menus as the billing feature leaves them.
        main.updateSidebarParameters();
        main.updateSettingsMenuParameters();
        main.addSettingsMenuParameterToEnd();
        // The order of these two calls shows in the menu: balance, added last, becomes the first
        // row and mySubscriptions the second.
        main.updatePersonalMenuParameters(S::mySubscriptions);
        main.updatePersonalMenuParameters(S::balance);
        // Tests may append more servers to this list, as long as they do it before loadServers().
        h.freeList = {VpnServiceHarness::server(1, 1, QStringLiteral("Austria"))};
        // Made before the VpnStore, which is constructed from a reference to it.
        service = h.make();
        vpn = std::make_unique<VpnStore>(*service, account, [] {}, h.feedback, h.timers);
        user = std::make_unique<UserStore>(
            UserStore::Collaborators{&users.service, &users.vpn, &mainService.service, &navigation, &h.timers, &frames},
            QString());
    }

    void TearDown() override
    {
        // The QML goes first, while the services in the locator and the language table it may read
        // are still in place.
        host.clear();
        auto& locator = serviceLocator();
        locator.unregister<DevConfig>();
        locator.unregister<BillingHook>();
        locator.unregister<TimerService>();
        LocalizationScope::instance().reset();
    }

    // The shell with its scope's values; `extra` adds to them (my subscriptions' store); `page`
    // is the inner shell's content, which may read the scope as `scope`.
    void show(bool isNotBackground = false, QVariantMap extra = {},
              const QByteArray& page = "Item { objectName: \"shownPage\" }")
    {
        QVariantMap provided{{QStringLiteral("mainStore"), QVariant::fromValue<QObject*>(&main)},
                             {QStringLiteral("vpnStore"), QVariant::fromValue<QObject*>(vpn.get())},
                             {QStringLiteral("userStore"), QVariant::fromValue<QObject*>(user.get())}};
        // An extra value with the same key replaces the one above.
        provided.insert(extra);
        // The scope object is written inline and exposed through an alias so that C++ can reach
        // it. Its values are set only after creation, so bindings on "provided" are evaluated
        // first without it and again once it arrives.
        host.show("MainFlow {\n"
                  "  property alias scope: scope\n"
                  "  shell: QtObject { id: scope; property bool isNotBackground; property var provided }\n"
                  "  navigator: " + page + "\n"
                  "}",
                  {}, {890, 666});
        QObject* scope = host.root()->property("scope").value<QObject*>();
        scope->setProperty("isNotBackground", isNotBackground);
        scope->setProperty("provided", provided);
        host.settle();
    }

    // The first loads of the shell: the account, then the servers.
    void loadServers()
    {
        await(users.service.init());
        // The flow is started here, not awaited; settle() gives it and the bindings time to catch
        // up.
        Started<> flow(service->initDataMainFlow());
        host.settle();
    }

    // Items are named after the number of their enum value, so personalSettings, which is 3, is
    // "navigation_item_3".
    void tapSidebar(SidebarItems::Value entry) { host.click(QStringLiteral("navigation_item_%1").arg(int(entry))); }

    // Gives null while that panel is not on screen.
    SettingsMenuModel* menu(const QString& name) const
    {
        QQuickItem* view = host.item(name);
        return view ? view->property("model").value<SettingsMenuModel*>() : nullptr;
    }

    // The entries in the order they are shown; without the panel the list is empty.
    QList<S> rows(const QString& name) const
    {
        QList<S> items;
        if (SettingsMenuModel* model = menu(name)) {
            for (const MenuButtonConfig& row : model->rows()) {
                items << row.item;
            }
        }
        return items;
    }

    // Scene coordinates make items with different parents comparable. An item that is not found
    // gives a null rectangle.
    QRectF sceneRect(const QString& name) const
    {
        QQuickItem* found = host.item(name);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
    }

    // Members are built from top to bottom and destroyed in reverse. The harness comes first
    // because its timers are handed to the services and stores below; the host comes last, so the
    // QML is gone before the stores it points to.
    VpnServiceHarness h;
    FakeFrameScheduler frames;
    FakeBillingHook billing;
    TempPreferences preferences;
    std::shared_ptr<DevConfig> devConfig = std::make_shared<DevConfig>(preferences.prefs, Flavor::production);
    MainServiceHarness mainService{h.timers};
    Router router{desktopRouteTable({})};
    NavigationService navigation{h.timers, &frames};
    MainStore main{MainStore::Collaborators{&mainService.service, nullptr, {}, nullptr, nullptr, &navigation}};
    FakeVpnAccount account;
    std::unique_ptr<VpnService> service;
    std::unique_ptr<VpnStore> vpn;
    UserServiceHarness users{navigation, h.timers};
    std::unique_ptr<UserStore> user;
    QmlPageHost host;
};

TEST_F(MainFlowViewTest, SidebarTapPassesTheEntrysPlaceInTheStoresList)
{
    show();
    loadServers();
    // Servers is in the store's list but not in the desktop sidebar.
    EXPECT_EQ(host.item(QStringLiteral("navigation_item_1")), nullptr);
    struct Case {
        SidebarItems::Value entry;
        int index;
    };
    // The index counts the hidden servers entry too: home is 0 and servers 1, so settings is 2
    // although it is the second entry on screen.
    for (const Case& c : {Case{SidebarItems::settings, 2}, Case{SidebarItems::personalSettings, 3},
                          Case{SidebarItems::home, 0}}) {
        tapSidebar(c.entry);
        EXPECT_EQ(main.navigationOpenBlock(), c.entry);
        EXPECT_EQ(main.indexCurrentNavigationBlock(), c.index) << int(c.entry);
    }
}

TEST_F(MainFlowViewTest, PanelShowsWhatTheOpenEntryAsks)
{
    show();
    loadServers();
    // The two log rows are absent because developer logs are off in the fresh preferences.
    const QList<S> settingsWithoutLogs{S::vip, S::settings, S::faq, S::contacts, S::support, S::about, S::moreActions};
    const QList<S> personal{S::balance, S::mySubscriptions, S::refferals, S::devices, S::connectionHistory, S::account,
                            S::exit};
    struct Case {
        SidebarItems::Value entry;
        bool panel;
        const char* content;  // the only one of the panel's contents shown
        QList<S> rows;
    };
    const Case cases[] = {
        {SidebarItems::home, true, "listServersScreen", {}},
        {SidebarItems::servers, true, nullptr, {}},
        {SidebarItems::settings, true, "settingsMenuPanel", settingsWithoutLogs},
        {SidebarItems::personalSettings, true, "personalMenuPanel", personal},
        {SidebarItems::vip, false, nullptr, {}},
    };
    const QStringList contents{QStringLiteral("listServersScreen"), QStringLiteral("settingsMenuPanel"),
                               QStringLiteral("personalMenuPanel")};
    for (const Case& c : cases) {
        // Straight on the service: the store's own vip entry opens the plans in the settings block.
        mainService.service.setNavigationBlock(c.entry, int(main.sidebarItems().indexOf(c.entry)));
        host.settle();
        EXPECT_EQ(host.shown(QStringLiteral("secondaryPanel")), c.panel) << int(c.entry);
        for (const QString& content : contents) {
            // At most one of the contents may be visible. Where a case names none, the null string
            // matches no name, so all three are expected to be hidden.
            EXPECT_EQ(host.shown(content), content == QLatin1String(c.content))
                << int(c.entry) << " " << content.toStdString();
        }
        // Rows are compared only for the menus; the servers list has no SettingsMenuModel.
        if (c.content != nullptr && !c.rows.isEmpty()) {
            EXPECT_EQ(rows(QString::fromLatin1(c.content)), c.rows) << int(c.entry);
        }
        // The page beside the panel keeps its place and size.
        EXPECT_EQ(sceneRect(QStringLiteral("shownPage")), sceneRect(QStringLiteral("pageArea")));
    }
}

TEST_F(MainFlowViewTest, ServersListKeepsItsPlaceWhileThePanelShowsAMenu)
{
    // Ids 2 to 30 bring the list to 30 servers, enough for it to scroll to the position used
    // below.
    for (int id = 2; id <= 30; ++id) {
        h.freeList << VpnServiceHarness::server(id, 1, QStringLiteral("Country %1").arg(id));
    }
    show();
    loadServers();
    QQuickItem* rows = host.item(QStringLiteral("serverRows"));
    ASSERT_NE(rows, nullptr);
    rows->setProperty("contentY", 300.0);
    host.settle();

    tapSidebar(SidebarItems::settings);
    // The list is no longer in the scene while a menu is shown, so the earlier pointer must not be
    // used again. The scroll position has to survive outside the item, and the list is looked up
    // anew below.
    EXPECT_EQ(host.item(QStringLiteral("serverRows")), nullptr);
    tapSidebar(SidebarItems::home);
    rows = host.item(QStringLiteral("serverRows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_DOUBLE_EQ(rows->property("contentY").toDouble(), 300.0);
}

TEST_F(MainFlowViewTest, SettingsMenuFollowsTheDeveloperLogSwitchAtOnce)
{
    show();
    loadServers();
    tapSidebar(SidebarItems::settings);
    EXPECT_FALSE(rows(QStringLiteral("settingsMenuPanel")).contains(S::appLogs));

    // Stored first, then the revision raised: the panel reads the preference again.
    await(devConfig->setLogsEnabled(true));
    // Storing the preference does not notify the panel. Raising the revision before the write
    // would make it read the old value.
    EXPECT_FALSE(rows(QStringLiteral("settingsMenuPanel")).contains(S::appLogs));
    main.bumpDebugRevision();
    host.settle();
    const QList<S> shown = rows(QStringLiteral("settingsMenuPanel"));
    // Takes four rows starting at about, which shows that both log rows go between it and
    // moreActions.
    EXPECT_EQ(shown.mid(shown.indexOf(S::about), 4), (QList<S>{S::about, S::appLogs, S::v2rayLogs, S::moreActions}));
    EXPECT_TRUE(host.shown(QStringLiteral("menuItem_%1").arg(int(S::appLogs))));
}

TEST_F(MainFlowViewTest, MenuRowsCarryTheirTextsAndOpenTheirPages)
{
    show();
    loadServers();
    tapSidebar(SidebarItems::personalSettings);
    SettingsMenuModel* personal = menu(QStringLiteral("personalMenuPanel"));
    ASSERT_NE(personal, nullptr);
    // The rows are read again on each call, so a later check sees changed texts. The marker for a
    // missing row cannot be mistaken for a row whose text is empty.
    const auto text = [&](S item) {
        for (const MenuButtonConfig& row : personal->rows()) {
            if (row.item == item) {
                return row.additionalText;
            }
        }
        return QStringLiteral("<missing>");
    };
    // The core's hook has no balance yet, and no subscriptions store is provided.
    EXPECT_EQ(text(S::balance), QString());
    EXPECT_EQ(text(S::mySubscriptions), QString());
    EXPECT_EQ(text(S::refferals), QStringLiteral("10%"));
    billing.setBalance(true, 1234.5, QStringLiteral("USD"));
    // Thousands are separated by a no-break space and decimals by a comma, always with two digits
    // here: 1234.5 becomes 1 234,50 even with English loaded.
    EXPECT_EQ(text(S::balance), QStringLiteral("1\u00A0234,50 USD"));

    host.click(QStringLiteral("menuItem_%1").arg(int(S::devices)));
    EXPECT_EQ(main.personalSettingsOpenMenu(), S::devices);
    EXPECT_EQ(router.location(), QStringLiteral("/device_sessions"));
    // Counted from the end: with seven rows, 7 - 4 = 3 is the devices row.
    EXPECT_TRUE(personal->data(personal->index(int(personal->rows().size()) - 4), SettingsMenuModel::selectedRole).toBool());

    tapSidebar(SidebarItems::settings);
    host.click(QStringLiteral("menuItem_%1").arg(int(S::faq)));
    EXPECT_EQ(main.settingsOpenMenu(), S::faq);
    EXPECT_EQ(router.location(), QStringLiteral("/faq"));
}

TEST_F(MainFlowViewTest, MySubscriptionsRowReadsItsStoreWhenProvided)
{
    // An object with nothing but a menuInfo property takes the place of the subscriptions store;
    // its text must reach the row unchanged.
    QQmlComponent component(&host.engine());
    component.setData("import QtQml\nQtObject { property string menuInfo: \"2 active\" }", QUrl());
    std::unique_ptr<QObject> subscriptions(component.create());
    show(false, {{QStringLiteral("mySubscriptionsStore"), QVariant::fromValue<QObject*>(subscriptions.get())}});
    loadServers();
    tapSidebar(SidebarItems::personalSettings);
    SettingsMenuModel* personal = menu(QStringLiteral("personalMenuPanel"));
    ASSERT_NE(personal, nullptr);
    EXPECT_EQ(personal->rows().at(1), (MenuButtonConfig{S::mySubscriptions, QStringLiteral("2 active")}));
}

TEST_F(MainFlowViewTest, MenusShimmerUntilAServerIsChosenButNotAfterAFailedServerLoad)
{
    show();
    // Only the account is loaded, without the servers, so no server has been chosen yet and the
    // menus stay on their placeholder.
    await(users.service.init());
    tapSidebar(SidebarItems::settings);
    EXPECT_TRUE(host.shown(QStringLiteral("settingsMenuShimmer")));
    EXPECT_FALSE(host.shown(QStringLiteral("settingsMenuList")));
    // A tap on the placeholder opens nothing.
    menu(QStringLiteral("settingsMenuPanel"))->activate(1);
    // Still the entry that was open before. Row 1 is settings, so a placeholder that reacted would
    // have changed this value.
    EXPECT_EQ(main.settingsOpenMenu(), S::vip);

    // Makes the load of the free servers fail, so the flow ends in an error with no server chosen.
    h.failingClasses = {QStringLiteral("free")};
    Started<> flow(service->initDataMainFlow());
    host.settle();
    ASSERT_TRUE(vpn->isErrorInitVPN());
    // An error has to end the placeholder too; otherwise support would be out of reach just when
    // the servers cannot be loaded.
    EXPECT_FALSE(host.shown(QStringLiteral("settingsMenuShimmer")));
    host.click(QStringLiteral("menuItem_%1").arg(int(S::support)));
    EXPECT_EQ(main.settingsOpenMenu(), S::support);
}

// The home page's quota card, read as the user sees it: "used / limit MB".
TEST_F(MainFlowViewTest, HomeQuotaCardShowsUsedThenLimit)
{
    // The card counts 1048576 bytes as one MB, so these sizes must come out as 120 and 1000.
    const TrafficQuotaModel quota{.isLimited = true, .day = QStringLiteral("2026-01-01"),
                                  .totalBytes = 1000LL * 1048576, .usedBytes = 120LL * 1048576};
    account.setSignedIn(true);
    // The account fake and the user mock are given the same quota, so both sources agree on the
    // figures.
    account.quota = quota;
    ON_CALL(*users.user, fetchTrafficQuota()).WillByDefault(ReturnTask(Either<TrafficQuotaModel>(quota)));
    // The page text is placed inside the document that show() builds, which is why it can refer to
    // the scope by its id.
    show(false, {}, "HomeScreen { objectName: \"shownPage\"; shell: scope }");
    loadServers();
    QQuickItem* amounts = host.item(QStringLiteral("trafficAmounts"));
    ASSERT_NE(amounts, nullptr);
    ASSERT_TRUE(host.shown(QStringLiteral("trafficWidget")));
    // The text carries markup; passing it through a document leaves just the characters the user
    // sees.
    QTextDocument shown;
    shown.setHtml(amounts->property("text").toString());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("120 MB / 1000 MB"));
}

TEST_F(MainFlowViewTest, PageBackgroundFollowsIsNotBackground)
{
    for (const bool isNotBackground : {false, true}) {
        // Each call loads the shell anew, so one test can cover both values.
        show(isNotBackground);
        const QColor color = host.item(QStringLiteral("pageArea"))->property("color").value<QColor>();
        // The page area is fully transparent exactly when the flag is set.
        EXPECT_EQ(color.alpha() == 0, isNotBackground) << isNotBackground;
    }
}

TEST_F(MainFlowViewTest, OverlaysCoverPanelAndPageButNotTheSidebar)
{
    show();
    loadServers();
    // Pairs the MainStore setter that opens a dialog with the object name of the overlay it must
    // bring up.
    struct Case {
        void (MainStore::*open)(const QVariant&);
        const char* dialog;
    };
    const Case cases[] = {{&MainStore::setIsShowLogoutDialog, "logoutOverlay"},
                          {&MainStore::setIsShowDeleteAccountDialog, "deleteAccountOverlay"},
                          {&MainStore::setIsShowSentFeedbackDialog, "ticketSentOverlay"}};
    // Includes the deletion mail overlay, which no case opens, so it has to stay hidden
    // throughout.
    const QStringList dialogs{QStringLiteral("logoutOverlay"), QStringLiteral("deleteAccountOverlay"),
                              QStringLiteral("deletionMailOverlay"), QStringLiteral("ticketSentOverlay")};
    for (const Case& c : cases) {
        (main.*c.open)(true);
        host.settle();
        const QRectF overlay = sceneRect(QStringLiteral("shellOverlay"));
        EXPECT_TRUE(host.shown(QStringLiteral("shellOverlay")));
        EXPECT_TRUE(overlay.contains(sceneRect(QStringLiteral("secondaryPanel"))));
        EXPECT_TRUE(overlay.contains(sceneRect(QStringLiteral("pageArea"))));
        // Rectangles that merely share an edge do not intersect, so the overlay may begin right
        // where the sidebar ends.
        EXPECT_FALSE(overlay.intersects(sceneRect(QStringLiteral("sidebar"))));
        for (const QString& dialog : dialogs) {
            EXPECT_EQ(host.shown(dialog), dialog == QLatin1String(c.dialog)) << dialog.toStdString();
        }
        // A sidebar tap stays possible and closes the overlay.
        tapSidebar(SidebarItems::home);
        EXPECT_EQ(main.activeDialog(), ActiveDialog::none) << c.dialog;
        EXPECT_FALSE(host.shown(QStringLiteral("shellOverlay")));
    }
}

TEST_F(MainFlowViewTest, ExitTogglesTheSignOutOverlayWhoseOkSignsOut)
{
    show();
    loadServers();
    tapSidebar(SidebarItems::personalSettings);
    const QString exitRow = QStringLiteral("menuItem_%1").arg(int(S::exit));

    host.click(exitRow);
    EXPECT_EQ(main.activeDialog(), ActiveDialog::logout);
    host.click(QStringLiteral("alertCancel"));
    EXPECT_EQ(main.activeDialog(), ActiveDialog::none);

    // Each exit toggles: a second one without choosing hides the overlay again.
    menu(QStringLiteral("personalMenuPanel"))->activate(int(main.personalSettingsMenuItems().indexOf(S::exit)));
    // Goes through the model because the overlay now covers the panel, where a click would not
    // reach the row. The index comes from the store's list, so that list and the model's rows must
    // have the same order.
    menu(QStringLiteral("personalMenuPanel"))->activate(int(main.personalSettingsMenuItems().indexOf(S::exit)));
    EXPECT_EQ(main.activeDialog(), ActiveDialog::none);

    // Set before the confirming click, since an expectation does not count calls made earlier.
    EXPECT_CALL(*users.auth, requestLogout()).Times(1);
    host.click(exitRow);
    host.click(QStringLiteral("alertConfirm"));
    EXPECT_EQ(main.activeDialog(), ActiveDialog::none);
    // Lets the rest of the sign-out run before the mock is checked at the end of the test.
    host.settle();
}

TEST_F(MainFlowViewTest, KeyboardOpensSidebarEntriesAndMenuRowsAndEscapeCancelsSignOut)
{
    show();
    loadServers();
    ASSERT_TRUE(host.tabTo(QStringLiteral("navigation_item_%1").arg(int(SidebarItems::settings))));
    host.key(Qt::Key_Return);
    EXPECT_EQ(main.navigationOpenBlock(), SidebarItems::settings);

    ASSERT_TRUE(host.tabTo(QStringLiteral("menuItem_%1").arg(int(S::faq))));
    // Return and the keypad's Enter are different keys in Qt; both have to activate sidebar
    // entries and menu rows.
    host.key(Qt::Key_Enter);
    EXPECT_EQ(main.settingsOpenMenu(), S::faq);

    ASSERT_TRUE(host.tabTo(QStringLiteral("navigation_item_%1").arg(int(SidebarItems::personalSettings))));
    host.key(Qt::Key_Enter);
    ASSERT_TRUE(host.tabTo(QStringLiteral("menuItem_%1").arg(int(S::exit))));
    host.key(Qt::Key_Return);
    EXPECT_EQ(main.activeDialog(), ActiveDialog::logout);
    host.key(Qt::Key_Escape);
    EXPECT_EQ(main.activeDialog(), ActiveDialog::none);
    EXPECT_CALL(*users.auth, requestLogout()).Times(0);
}

// Under Xvfb with TAVIX_SCREENSHOT_DIR set: the shell with the home page and the servers list,
// the two menus and the sign-out overlay, kept as PNGs for review.
TEST_F(MainFlowViewTest, Screenshots)
{
    // Without a target directory the test is skipped, so normal runs write no pictures.
    if (qEnvironmentVariableIsEmpty("TAVIX_SCREENSHOT_DIR")) {
        GTEST_SKIP() << "TAVIX_SCREENSHOT_DIR not set";
    }
    PersonalInfoModel own;
    own.ip = QStringLiteral("203.0.113.7");
    own.countryCode = QStringLiteral("DE");
    own.country = QStringLiteral("Germany");
    ON_CALL(*users.user, fetchPersonalInfo()).WillByDefault(ReturnTask(Either<PersonalInfoModel>(own)));
    billing.setBalance(true, 1234.5, QStringLiteral("EUR"));
    const QStringList countries{QStringLiteral("Belgium"), QStringLiteral("Canada"), QStringLiteral("Denmark"),
                                QStringLiteral("Estonia"), QStringLiteral("France"), QStringLiteral("Greece")};
    // Twelve more servers over six names, picked by id % 6: id 2 is Denmark, id 13 is Canada, and
    // each name comes up twice.
    for (int id = 2; id <= 13; ++id) {
        h.freeList << VpnServiceHarness::server(id, id, countries[id % countries.size()]);
    }
    show(true, {}, "HomeScreen { shell: scope }");
    // Taken before loadServers(), while the page is still waiting for its data.
    host.screenshot(QStringLiteral("shell_home_loading"));
    loadServers();
    host.screenshot(QStringLiteral("shell_home"));
    // The fake engine stops at this stage until release(), which keeps the connecting state in
    // place for its picture.
    h.engine->holdStage = EngineStage::configCheck;
    host.click(QStringLiteral("connectButton"));
    // Moves the fake clock only, so the page shows elapsed time without a real wait.
    h.timers.advance(std::chrono::seconds(2));
    host.screenshot(QStringLiteral("shell_home_connecting"));
    h.engine->release();
    host.settle();
    h.timers.advance(std::chrono::seconds(1));
    host.screenshot(QStringLiteral("shell_home_connected"));
    host.item(QStringLiteral("serverRows"))->setProperty("contentY", 200.0);
    host.settle();
    host.screenshot(QStringLiteral("shell_servers_scrolled"));

    // A new shell over the same stores: the servers are already loaded, so the menus show their
    // rows without another loadServers().
    show();
    tapSidebar(SidebarItems::settings);
    host.screenshot(QStringLiteral("shell_settings_menu"));
    tapSidebar(SidebarItems::personalSettings);
    host.screenshot(QStringLiteral("shell_personal_menu"));
    host.click(QStringLiteral("menuItem_%1").arg(int(S::exit)));
    host.screenshot(QStringLiteral("shell_sign_out"));
}

}  // namespace
}  // namespace tavix::testing
