#include "tavix_app/app/home/connect_arc_animator.h"
#include "tavix_app/app/home/home_model.h"
#include "tavix_app/app/home/server_rows_model.h"
#include "tavix_app/app/logic/vpn/vpn_store.h"

#include "shared/config/service_locator.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/fake_vpn_account.h"
#include "tavix_app/testing/quick_view.h"
#include "tavix_app/testing/vpn_service_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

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
        h.freeList = {VpnServiceHarness::server(1, 1, QStringLiteral("Austria")),
                      VpnServiceHarness::server(2, 4, QStringLiteral("Germany"))};
        h.premiumList = {VpnServiceHarness::server(3, 2, QStringLiteral("Brazil"))};
        h.privateList = {VpnServiceHarness::server(4, 3, QStringLiteral("Canada"))};
        service = h.make();
        store = std::make_unique<VpnStore>(*service, account, [] {}, h.feedback, h.timers);
    }

    void TearDown() override
    {
        root.reset();
        settle();
        serviceLocator().unregister<TimerService>();
        LocalizationScope::instance().reset();
    }

    void show(const char* page)
    {
        registerQmlModule(engine);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport Tavix\n") + page + " { width: 420; height: 720 }",
                          QUrl(QStringLiteral("qrc:/home_screens_view_test.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("vpnStore"), QVariant::fromValue<QObject*>(store.get())}})));
        ASSERT_NE(root, nullptr);
        window.resize(420, 720);
        root->setParentItem(window.contentItem());
        window.show();
        settle();
    }

    void load()
    {
        Started<> flow(service->initDataMainFlow());
        settle();
    }

    QQuickItem* item(const QString& name) const { return findItem(root.get(), name); }

    bool shown(const QString& name) const
    {
        QQuickItem* found = item(name);
        return found != nullptr && found->isVisible();
    }

    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        clickCentre(window, *target);
    }

    VpnServiceHarness h;
    FakeVpnAccount account;
    std::unique_ptr<VpnService> service;
    std::unique_ptr<VpnStore> store;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(HomeScreensViewTest, HomePageConnectsThroughTheWholeButtonAndFillsTheArc)
{
    show("HomeScreen");
    EXPECT_TRUE(shown(QStringLiteral("homePlaceholder")));
    EXPECT_FALSE(shown(QStringLiteral("homeContent")));

    load();
    ASSERT_TRUE(shown(QStringLiteral("homeContent")));
    auto* model = root->property("model").value<HomeModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->statusKey(), QStringLiteral("deactivatedStateTitle"));
    EXPECT_TRUE(item(QStringLiteral("statusLine"))->property("text").toString().contains(QStringLiteral("Not connected")));
    EXPECT_EQ(item(QStringLiteral("serverCardTitle"))->property("text").toString(), QStringLiteral("Auto"));
    EXPECT_FALSE(shown(QStringLiteral("outboundPicker")));

    // A corner of the 250 square, outside the drawn circles, still connects.
    QQuickItem* button = item(QStringLiteral("connectButton"));
    QTest::mouseClick(&window, Qt::LeftButton, {}, button->mapToScene(QPointF(3, 3)).toPoint());
    settle();
    EXPECT_EQ(store->stateVpn(), VPNStatus::connected);
    EXPECT_TRUE(item(QStringLiteral("statusLine"))->property("text").toString().contains(QStringLiteral("Connected")));
    h.timers.advance(600ms);
    EXPECT_DOUBLE_EQ(model->arc()->progress(), 1.0);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("progressArc"))->property("progress").toDouble(), 1.0);

    click(QStringLiteral("connectButton"));
    EXPECT_EQ(store->stateVpn(), VPNStatus::disconnected);
    h.timers.advance(1s);
    EXPECT_DOUBLE_EQ(model->arc()->progress(), 0.0);
}

TEST_F(HomeScreensViewTest, ServersListShowsSectionsPicksARowAndKeepsFavouritesApart)
{
    show("ListServersScreen");
    EXPECT_TRUE(shown(QStringLiteral("serversPlaceholder")));

    load();
    ASSERT_TRUE(shown(QStringLiteral("serversList")));
    auto* rows = root->property("rows").value<ServerRowsModel*>();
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

// Under Xvfb with TAVIX_SCREENSHOT_DIR set: the home page disconnected, connecting and connected,
// and the servers list, kept as PNGs for review.
TEST_F(HomeScreensViewTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("TAVIX_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "TAVIX_SCREENSHOT_DIR not set";
    }
    QDir().mkpath(dir);
    const auto shoot = [&](const QString& name) {
        settle();
        EXPECT_TRUE(window.grabWindow().save(dir + QStringLiteral("/") + name + QStringLiteral(".png")));
    };
    show("HomeScreen");
    shoot(QStringLiteral("home_loading"));
    load();
    shoot(QStringLiteral("home_disconnected"));
    click(QStringLiteral("connectButton"));
    h.timers.advance(1s);
    shoot(QStringLiteral("home_connected"));
    click(QStringLiteral("connectButton"));
    h.timers.advance(325ms);
    root.reset();
    show("ListServersScreen");
    shoot(QStringLiteral("servers_list"));
}

}  // namespace
}  // namespace tavix::testing
