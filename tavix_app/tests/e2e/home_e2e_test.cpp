// The main shell's home page and servers list, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using namespace tavix::e2e;

// Stand-in servers (standins/service/src/seed/demo_seeder.cpp): server n has the address
// 198.51.100.n; servers 1 to 5 lie in the free countries, France is server 3, Canada (a premium
// country) server 6; the demo account's favourites are servers 1 and 2.
constexpr qint64 franceServer = 3;
constexpr qint64 canadaServer = 6;

const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);

// From a fresh start to the home page's content.
void signInAs(AppDriver& app, const QString& user, const QString& password)
{
    app.start();
    ASSERT_NO_FATAL_FAILURE(passFirstRun(app));
    ASSERT_NO_FATAL_FAILURE(signIn(app, user, password));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    ASSERT_NO_FATAL_FAILURE(waitForHomeContent(app));
}

// Where the arc's ring runs (its mid circle, r = 90 on the 200 square): left, top, right, bottom.
QList<QPointF> ringPoints()
{
    return {{10, 100}, {100, 10}, {190, 100}, {100, 190}};
}

// How many of the ring's points show the arc's green in the window as drawn.
int greenRingPoints(AppDriver& app)
{
    QQuickItem* arc = app.find(QStringLiteral("progressArc"));
    if (arc == nullptr) {
        return -1;
    }
    const QImage frame = app.frame();
    int green = 0;
    for (const QPointF& point : ringPoints()) {
        const QColor pixel = frame.pixelColor((arc->mapToScene(point) * frame.devicePixelRatio()).toPoint());
        green += pixel.green() > 150 && pixel.red() < 150 && pixel.blue() < 170;
    }
    return green;
}

double arcProgress(AppDriver& app)
{
    const QQuickItem* arc = app.find(QStringLiteral("progressArc"));
    return arc ? arc->property("progress").toDouble() : -1;
}

TEST(HomeFlow, PicksACountryConnectsAndDisconnects)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(signInAs(app, demoUser, demoPassword));
    QObject* model = homeModel(app);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(homeStatus(app), QStringLiteral("deactivatedStateTitle"));
    EXPECT_TRUE(app.shows(QStringLiteral("yourIpLine")));
    EXPECT_EQ(greenRingPoints(app), 0);
    app.screenshot(QStringLiteral("home_disconnected"));

    ASSERT_NO_FATAL_FAILURE(pickServer(app, franceServer));
    ASSERT_TRUE(app.waitUntil([model]() { return model->property("cardTitle").toString() == u"France"; }))
        << model->property("cardTitle").toString().toStdString();
    app.screenshot(QStringLiteral("home_country_picked"));

    // A slow daemon start keeps the connecting state on screen long enough to see it.
    app.scriptDaemon(QJsonObject{{QStringLiteral("startDelayMs"), 3000}});
    app.click(QStringLiteral("connectButton"));
    ASSERT_TRUE(app.waitUntil([&app]() { return homeStatus(app) == u"pendingStateTitle"; }));
    ASSERT_TRUE(app.waitUntil([&app]() { return arcProgress(app) > 0.05; }));
    EXPECT_LE(arcProgress(app), 0.95);
    app.screenshot(QStringLiteral("home_connecting"));

    ASSERT_TRUE(app.waitUntil([&app]() { return homeStatus(app) == u"activeStateTitle"; })) << homeStatus(app).toStdString();
    ASSERT_TRUE(app.waitUntil([&app]() { return arcProgress(app) >= 0.999; })) << arcProgress(app);
    // The VPN's country and address, no "Your IP" line; the ring closed all round.
    ASSERT_TRUE(app.waitUntil([model]() { return model->property("ip").toString() == u"198.51.100.3"; }))
        << model->property("ip").toString().toStdString();
    EXPECT_EQ(model->property("countryName").toString(), QStringLiteral("France"));
    EXPECT_FALSE(app.shows(QStringLiteral("yourIpLine")));
    EXPECT_EQ(greenRingPoints(app), 4);
    app.screenshot(QStringLiteral("home_connected"));

    app.scriptDaemon({});
    ASSERT_NO_FATAL_FAILURE(disconnectVpn(app));
    ASSERT_TRUE(app.waitUntil([&app]() { return app.shows(QStringLiteral("yourIpLine")); }));
    EXPECT_TRUE(model->property("isOwnAddress").toBool());
    ASSERT_TRUE(app.waitUntil([&app]() { return arcProgress(app) == 0.0; })) << arcProgress(app);
    EXPECT_EQ(greenRingPoints(app), 0);
    app.screenshot(QStringLiteral("home_disconnected_again"));
}

TEST(HomeFlow, AFreeAccountSeesItsQuotaAndCannotPickPremiumServers)
{
    AppDriver app;
    const QString user = QStringLiteral("free@tavix.test");
    const QString password = QStringLiteral("free-pass-1");
    ASSERT_EQ(app.service()
                  .call("POST", QStringLiteral("/control/users"),
                        QJsonObject{{QStringLiteral("username"), user}, {QStringLiteral("password"), password}})
                  .status,
              201);
    ASSERT_NO_FATAL_FAILURE(signInAs(app, user, password));
    QObject* model = homeModel(app);
    ASSERT_NE(model, nullptr);

    // A new account without a plan: a limited quota of 1 GiB, nothing used yet.
    ASSERT_NE(app.waitFor(QStringLiteral("trafficWidget")), nullptr);
    EXPECT_EQ(model->property("limitMegabytes").toString(), QStringLiteral("1024"));
    EXPECT_EQ(model->property("usedMegabytes").toString(), QStringLiteral("0"));
    EXPECT_EQ(model->property("trafficFraction").toDouble(), 0.0);

    // Free rows take taps; premium rows are disabled for a free plan, and a tap chooses nothing.
    ASSERT_NO_FATAL_FAILURE(pickServer(app, franceServer));
    QQuickItem* premium = showServerRow(app, canadaServer);
    ASSERT_NE(premium, nullptr);
    EXPECT_TRUE(premium->property("isDisabled").toBool());
    app.click(premium);
    app.frame();
    app.frame();
    EXPECT_EQ(vpnStore(app)->property("selectedVPNServer").toMap().value(QStringLiteral("id")).toLongLong(), franceServer);
    app.screenshot(QStringLiteral("home_free_quota"));
}

TEST(HomeFlow, RefreshesTheOutboundDelaysAndChoosesAnotherOutbound)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(signInAs(app, demoUser, demoPassword));
    ASSERT_NO_FATAL_FAILURE(pickServer(app, franceServer));
    ASSERT_NO_FATAL_FAILURE(connectVpn(app));
    QObject* model = homeModel(app);
    ASSERT_NE(app.waitFor(QStringLiteral("outboundPicker")), nullptr);
    QObject* picker = model->property("picker").value<QObject*>();
    ASSERT_NE(picker, nullptr);
    const QStringList labels = model->property("pickerLabels").toStringList();
    ASSERT_GE(labels.size(), 2) << labels.join(u',').toStdString();
    app.screenshot(QStringLiteral("home_outbound_picker"));

    // Refresh until the delays show: the icon turns while busy and is back upright after; a second
    // tap while busy starts no second latency test.
    QQuickItem* icon = app.find(QStringLiteral("refreshOutbounds"));
    ASSERT_NE(icon, nullptr);
    const auto hasDelays = [model]() {
        for (const QString& label : model->property("pickerLabels").toStringList()) {
            if (label.endsWith(QStringLiteral("ms"))) {
                return true;
            }
        }
        return false;
    };
    // The connection runs its own latency test first.
    ASSERT_TRUE(app.waitUntil([&app]() { return app.daemonCalls().contains(QStringLiteral("URLTest")); }));
    int round = 0;
    do {
        const qsizetype tests = app.daemonCalls().count(QStringLiteral("URLTest"));
        app.click(icon);
        EXPECT_TRUE(picker->property("isRefreshing").toBool());
        app.click(icon);
        ASSERT_TRUE(app.waitUntil([picker]() { return !picker->property("isRefreshing").toBool(); }));
        EXPECT_EQ(icon->rotation(), 0.0);
        EXPECT_EQ(app.daemonCalls().count(QStringLiteral("URLTest")), tests + 1);
    } while (!hasDelays() && ++round < 5);
    ASSERT_TRUE(hasDelays()) << model->property("pickerLabels").toStringList().join(u',').toStdString();
    app.screenshot(QStringLiteral("home_outbound_delays"));

    const int chosen = model->property("pickerIndex").toInt();
    const int other = chosen == labels.size() - 1 ? 0 : chosen + 1;
    app.click(QStringLiteral("segment_%1").arg(other));
    ASSERT_TRUE(app.waitUntil([model, other]() { return model->property("pickerIndex").toInt() == other; }))
        << model->property("pickerIndex").toInt();
    EXPECT_TRUE(app.daemonCalls().contains(QStringLiteral("SelectOutbound")));
    app.screenshot(QStringLiteral("home_outbound_chosen"));
}

TEST(ServersFlow, FavouritesTabAndAnAddressSearch)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NE(app.waitFor(QStringLiteral("serversList")), nullptr);
    QObject* store = vpnStore(app);
    ASSERT_NE(store, nullptr);

    // Favourites: the two stand-in favourites, no automatic row.
    app.click(QStringLiteral("tab1"));
    ASSERT_TRUE(app.waitUntil([&app]() { return !app.shows(QStringLiteral("autoConnectRow")); }));
    ASSERT_NE(app.waitFor(QStringLiteral("serverRow1")), nullptr);
    EXPECT_TRUE(app.shows(QStringLiteral("serverRow2")));
    EXPECT_FALSE(app.shows(QStringLiteral("serverRow%1").arg(franceServer)));
    app.screenshot(QStringLiteral("servers_favourites"));

    // Back on the countries, an address asks the service: the placeholder first, then the match.
    app.click(QStringLiteral("tab0"));
    ASSERT_NE(app.waitFor(QStringLiteral("autoConnectRow")), nullptr);
    app.click(QStringLiteral("searchCountry"));
    app.typeText(QStringLiteral("198.51.100.7"));
    EXPECT_EQ(store->property("searchQuery").toString(), QStringLiteral("198.51.100.7"));
    EXPECT_TRUE(app.shows(QStringLiteral("serversPlaceholder")));
    ASSERT_TRUE(app.waitUntil([&app]() { return !app.shows(QStringLiteral("serversPlaceholder")); }));
    ASSERT_NE(app.waitFor(QStringLiteral("serverRow7")), nullptr);
    EXPECT_FALSE(app.shows(QStringLiteral("serverRow%1").arg(franceServer)));
    app.screenshot(QStringLiteral("servers_address_search"));

    // Leaving home and coming back rebuilds the panel: the field shows the store's text again.
    app.click(sidebarItem(SidebarEntry::settings));
    ASSERT_TRUE(app.waitUntil([&app]() { return !app.shows(QStringLiteral("listServersScreen")); }));
    app.click(sidebarItem(SidebarEntry::home));
    ASSERT_NE(app.waitFor(QStringLiteral("serverRow7")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("searchCountry")), QStringLiteral("198.51.100.7"));

    // A text that matches nothing shows the empty state.
    app.click(QStringLiteral("searchCountry"));
    app.typeText(QStringLiteral("x"));
    ASSERT_NE(app.waitFor(QStringLiteral("serversEmpty")), nullptr);
}

TEST(ShellFlow, ExitShowsTheSignOutOverlayWhoseOkSignsOut)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    app.click(sidebarItem(SidebarEntry::personalSettings));
    const QString exit = menuItem(MenuEntry::exit);
    ASSERT_NE(app.waitFor(exit), nullptr);
    app.screenshot(QStringLiteral("shell_personal_menu"));

    // Exit shows the overlay over panel and page; Escape and its "No" each take it away again.
    const QString page = app.location();
    for (const bool byKey : {true, false}) {
        app.click(exit);
        QQuickItem* overlay = app.waitFor(QStringLiteral("logoutOverlay"));
        ASSERT_NE(overlay, nullptr);
        if (byKey) {
            app.pressKey(Qt::Key_Escape);
        } else {
            app.click(overlay->findChild<QQuickItem*>(QStringLiteral("alertCancel")));
        }
        ASSERT_TRUE(app.waitUntil([&app]() { return !app.shows(QStringLiteral("logoutOverlay")); }));
        EXPECT_EQ(app.location(), page);
    }

    app.click(exit);
    QQuickItem* overlay = app.waitFor(QStringLiteral("logoutOverlay"));
    ASSERT_NE(overlay, nullptr);
    app.screenshot(QStringLiteral("shell_sign_out_overlay"));
    QQuickItem* ok = overlay->findChild<QQuickItem*>(QStringLiteral("alertConfirm"));
    ASSERT_NE(ok, nullptr);
    app.click(ok);
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authPage")), nullptr);
    app.screenshot(QStringLiteral("shell_signed_out"));
}

}  // namespace
