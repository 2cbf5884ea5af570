#include "tavix_app/app/home/connect_arc_animator.h"
#include "tavix_app/app/home/home_model.h"
#include "tavix_app/app/home/server_rows_model.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"

#include "shared/config/service_locator.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_vpn_account.h"
#include "tavix_app/testing/page_test_support.h"
#include "tavix_app/testing/qml_page_host.h"
#include "tavix_app/testing/vpn_service_harness.h"

#include <QQuickItem>
#include <gmock/gmock.h>
#include <QTest>

#include <cmath>
#include <numbers>

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

// The home page and the servers list offscreen, over a real VPN store on the scripted facade.
class HomeScreensViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        // The page's models take the application's timers: here the harness's virtual ones.
        serviceLocator().registerSingleton<TimerService>(std::shared_ptr<TimerService>(std::shared_ptr<void>(), &h.timers));
        serviceLocator().registerSingleton<FrameScheduler>(frames);
        h.freeList = {VpnServiceHarness::server(1, 1, QStringLiteral("Austria")),
                      VpnServiceHarness::server(2, 4, QStringLiteral("Germany"))};
        h.premiumList = {VpnServiceHarness::server(3, 2, QStringLiteral("Brazil"))};
        h.privateList = {VpnServiceHarness::server(4, 3, QStringLiteral("Canada"))};
        service = h.make();
        store = std::make_unique<VpnStore>(*service, account, [] {}, h.feedback, h.timers);
    }

    void TearDown() override
    {
        host.clear();
        serviceLocator().unregister<TimerService>();
        serviceLocator().unregister<FrameScheduler>();
        LocalizationScope::instance().reset();
    }

    void show(const char* page)
    {
        host.show(QByteArray(page) + " {}", {{QStringLiteral("vpnStore"), QVariant::fromValue<QObject*>(store.get())}},
                  {420, 720});
    }

    void load()
    {
        Started<> flow(service->initDataMainFlow());
        host.settle();
    }

    QQuickItem* item(const QString& name) const { return host.item(name); }
    bool shown(const QString& name) const { return host.shown(name); }
    void click(const QString& name) { host.click(name); }

    VpnServiceHarness h;
    std::shared_ptr<FakeFrameScheduler> frames = std::make_shared<FakeFrameScheduler>();
    FakeVpnAccount account;
    std::unique_ptr<VpnService> service;
    std::unique_ptr<VpnStore> store;
    QmlPageHost host;
};

TEST_F(HomeScreensViewTest, HomePageConnectsThroughTheWholeButtonAndFillsTheArc)
{
    show("HomeScreen");
    EXPECT_TRUE(shown(QStringLiteral("homePlaceholder")));
    EXPECT_FALSE(shown(QStringLiteral("homeContent")));

    load();
    ASSERT_TRUE(shown(QStringLiteral("homeContent")));
    auto* model = host.root()->property("model").value<HomeModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->statusKey(), QStringLiteral("deactivatedStateTitle"));
    EXPECT_TRUE(item(QStringLiteral("statusLine"))->property("text").toString().contains(QStringLiteral("Not connected")));
    EXPECT_EQ(item(QStringLiteral("serverCardTitle"))->property("text").toString(), QStringLiteral("Auto"));
    EXPECT_FALSE(shown(QStringLiteral("outboundPicker")));

    // A corner of the 250 square, outside the drawn circles, still connects.
    QQuickItem* button = item(QStringLiteral("connectButton"));
    const int redraws = frames->redraws();
    host.click(button, QPointF(3, 3));
    EXPECT_EQ(store->stateVpn(), VPNStatus::connected);
    EXPECT_TRUE(item(QStringLiteral("statusLine"))->property("text").toString().contains(QStringLiteral("Connected")));
    // Each new status is drawn at once, not after the platform's pause before an update.
    EXPECT_EQ(frames->redraws(), redraws + 1);
    h.timers.advance(600ms);
    EXPECT_DOUBLE_EQ(model->arc()->progress(), 1.0);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("progressArc"))->property("progress").toDouble(), 1.0);

    click(QStringLiteral("connectButton"));
    EXPECT_EQ(store->stateVpn(), VPNStatus::disconnected);
    h.timers.advance(1s);
    EXPECT_DOUBLE_EQ(model->arc()->progress(), 0.0);
}

// Every text of both pages, in each state they show, renders in the theme's family: a text
// without a style, or one whose style lost its family, would fall back to a system font.
TEST_F(HomeScreensViewTest, EveryTextRendersInTheThemeFamily)
{
    show("HomeScreen");
    EXPECT_THAT(host.foreignFontTexts(), ::testing::IsEmpty()) << "loading";
    load();
    EXPECT_THAT(host.foreignFontTexts(), ::testing::IsEmpty()) << "disconnected";
    click(QStringLiteral("connectButton"));
    h.timers.advance(1s);
    EXPECT_THAT(host.foreignFontTexts(), ::testing::IsEmpty()) << "connected";

    show("ListServersScreen");
    load();
    EXPECT_THAT(host.foreignFontTexts(), ::testing::IsEmpty()) << "servers";
    click(QStringLiteral("tab1"));
    EXPECT_THAT(host.foreignFontTexts(), ::testing::IsEmpty()) << "favourites";
}

// The arc read back from the window at points of its mid circle: just right of the top (where
// every band starts), on the right (a quarter on) and on the left (three quarters on).
TEST_F(HomeScreensViewTest, ArcIsDrawnAsFarAsItsProgress)
{
    struct Case {
        double progress;
        bool atStart;
        bool atRight;
        bool atLeft;
    };
    const Case cases[] = {{0.0, false, false, false}, {0.5, true, true, false}, {1.0, true, true, true}};
    const auto isArc = [](QColor c) {
        return std::abs(c.red() - 0x67) < 40 && std::abs(c.green() - 0xD1) < 40 && std::abs(c.blue() - 0x88) < 40;
    };
    // Drawn once at 0 first: the arc must follow a change, not only its first value.
    host.show("ConnectButtonWidget { arc: QtObject { property real progress: 0 } }", {}, {250, 250});
    for (const Case& c : cases) {
        host.root()->property("arc").value<QObject*>()->setProperty("progress", c.progress);
        // The first frame after the change shows it: after an animation's last step no further
        // frame comes.
        settlePage();
        const QImage image = host.window().grabWindow();
        const auto onArc = [&](double angle) {
            return isArc(image.pixelColor(QPoint(int(125 + 90 * std::cos(angle)), int(125 + 90 * std::sin(angle)))));
        };
        EXPECT_EQ(onArc(-std::numbers::pi / 2 + 0.15), c.atStart) << c.progress;
        EXPECT_EQ(onArc(0), c.atRight) << c.progress;
        EXPECT_EQ(onArc(std::numbers::pi), c.atLeft) << c.progress;
    }
}

TEST_F(HomeScreensViewTest, ServersListShowsSectionsPicksARowAndKeepsFavouritesApart)
{
    show("ListServersScreen");
    EXPECT_TRUE(shown(QStringLiteral("serversPlaceholder")));

    load();
    ASSERT_TRUE(shown(QStringLiteral("serversList")));
    auto* rows = host.root()->property("rows").value<ServerRowsModel*>();
    ASSERT_NE(rows, nullptr);
    // VIP, free, premium: each title, then its rows.
    QList<qint64> ids;
    for (const auto& row : rows->currentRows()) {
        ids << (row.isTitle ? -int(row.section) - 10 : row.server.id);
    }
    EXPECT_EQ(ids, (QList<qint64>{-10, 4, -11, 1, 2, -12, 3}));
    EXPECT_TRUE(shown(QStringLiteral("autoConnectRow")));

    click(QStringLiteral("serverRow2"));
    EXPECT_EQ(store->selectedVPNServer().id, 2);
    EXPECT_TRUE(rows->data(rows->index(4), ServerRowsModel::isSelectedRole).toBool());

    click(QStringLiteral("tab1"));
    EXPECT_EQ(store->currentTabVariant(), TabVariantServers::favourites);
    EXPECT_FALSE(shown(QStringLiteral("autoConnectRow")));
    EXPECT_TRUE(shown(QStringLiteral("serversEmpty")));
}

// The automatic row is outlined while the automatic server is the chosen one, whatever the connection does.
TEST_F(HomeScreensViewTest, AutomaticRowIsOutlinedWhileTheAutomaticServerIsSelected)
{
    show("ListServersScreen");
    load();
    QQuickItem* autoRow = item(QStringLiteral("autoConnectRow"));
    ASSERT_NE(autoRow, nullptr);
    const auto border = [autoRow] { return autoRow->property("borderCardColor"); };

    click(QStringLiteral("serverRow2"));
    ASSERT_FALSE(store->isAutoServerSelected());
    EXPECT_FALSE(border().isValid()) << "no outline for a chosen country";

    click(QStringLiteral("autoConnectRow"));
    ASSERT_TRUE(store->isAutoConnecting());
    ASSERT_FALSE(store->isAutoServerSelected());
    EXPECT_FALSE(border().isValid()) << "choosing is not chosen";
    h.timers.advance(VpnStore::autoConnectDelay);
    host.settle();
    ASSERT_TRUE(store->isAutoServerSelected());
    ASSERT_FALSE(store->isAutoConnecting());
    EXPECT_EQ(border().value<QColor>(), QColor(QStringLiteral("#FF3D83FF")));
}

TEST_F(HomeScreensViewTest, ServersListTakesTabsAndRowsFromTheKeyboard)
{
    show("ListServersScreen");
    load();
    ASSERT_TRUE(host.tabTo(QStringLiteral("serverRows")));
    // The row that holds the focus, by the name assistive technology reads.
    const auto focusedRow = [this]() {
        QQuickItem* at = host.window().activeFocusItem();
        return at ? at->property("accessibleName").toString() : QString();
    };
    // VIP title, Canada, free title, Austria, Germany, premium title, Brazil: the titles are no
    // stops either way, and the ends stay put.
    EXPECT_EQ(focusedRow(), QStringLiteral("Canada"));
    const std::pair<Qt::Key, const char*> steps[] = {
        {Qt::Key_Down, "Austria"}, {Qt::Key_Down, "Germany"}, {Qt::Key_Down, "Brazil"}, {Qt::Key_Down, "Brazil"},
        {Qt::Key_Up, "Germany"},   {Qt::Key_Up, "Austria"},   {Qt::Key_Up, "Canada"},   {Qt::Key_Up, "Canada"},
        {Qt::Key_Down, "Austria"}, {Qt::Key_Down, "Germany"}};
    for (const auto& [key, row] : steps) {
        host.key(key);
        EXPECT_EQ(focusedRow(), QString::fromLatin1(row)) << "after " << (key == Qt::Key_Down ? "Down" : "Up");
    }
    host.key(Qt::Key_Enter);
    EXPECT_EQ(store->selectedVPNServer().id, 2);

    ASSERT_TRUE(host.tabTo(QStringLiteral("tab1")));
    host.key(Qt::Key_Return);
    EXPECT_EQ(store->currentTabVariant(), TabVariantServers::favourites);
}

// Under Xvfb with TAVIX_SCREENSHOT_DIR set: the home page disconnected, connecting and connected,
// and the servers list, kept as PNGs for review.
TEST_F(HomeScreensViewTest, Screenshots)
{
    if (qEnvironmentVariableIsEmpty("TAVIX_SCREENSHOT_DIR")) {
        GTEST_SKIP() << "TAVIX_SCREENSHOT_DIR not set";
    }
    show("HomeScreen");
    host.screenshot(QStringLiteral("home_loading"));
    load();
    host.screenshot(QStringLiteral("home_disconnected"));
    click(QStringLiteral("connectButton"));
    h.timers.advance(1s);
    host.screenshot(QStringLiteral("home_connected"));
    click(QStringLiteral("connectButton"));
    h.timers.advance(325ms);
    show("ListServersScreen");
    host.screenshot(QStringLiteral("servers_list"));
}

}  // namespace
}  // namespace tavix::testing
