/*
 * Loads a small QML page over a VpnStore and its VpnService, then checks that bound texts follow
 * the store and that clicks and typed keys reach it. The fixture builds the chain from the bottom
 * up: scripted server lists, service, store, then the page that gets the store as a property. A
 * single test walks one session through loading, connecting, a favourite, an address search and
 * disconnecting, so each step starts from the state the previous one left. Queued updates reach
 * the texts through settle(), and the search delay passes only when the test advances the harness
 * timers.
 */
#include "tavix_app/app/logic/vpn/vpn_store.h"

#include "shared/testing/support/async_test.h"
#include "tavix_app/testing/fake_vpn_account.h"
#include "tavix_app/testing/quick_view.h"
#include "tavix_app/testing/vpn_service_harness.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tavix::testing {
namespace {

using namespace std::chrono_literals;

// A small page that keeps no VPN state of its own: it shows the store's properties and models
// and acts only through the store's invokables.
constexpr const char* pageQml = R"(
import QtQuick
Item {
    id: page
    property QtObject store
    width: 360; height: 690
    Text { objectName: "state"; text: page.store.stateVpn }
    Text { objectName: "selected"; y: 20; text: page.store.selectedVPNServer.id }
    Text {
        objectName: "counts"; y: 40
        text: page.store.filteredFreeServers.count + "/" + page.store.filteredPremiumServers.count + "/"
              + page.store.filteredPrivateServers.count + "/" + page.store.filteredFavouriteFreeServers.count
    }
    Text { objectName: "searching"; y: 60; text: page.store.isSearchingByIp }
    Rectangle {
        objectName: "connectButton"; y: 100; width: 100; height: 40
        MouseArea { anchors.fill: parent; onClicked: page.store.toggleConnection() }
    }
    TextInput {
        objectName: "search"; y: 160; width: 200; height: 30
        onTextChanged: page.store.setSearchText(text)
    }
    Column {
        y: 200
        Repeater {
            model: page.store.filteredFreeServers
            Rectangle {
                objectName: "row" + model.id
                width: 200; height: 40
                Text { objectName: "heart" + model.id; text: model.isFavourite ? "on" : "off" }
                MouseArea { anchors.fill: parent; onClicked: page.store.tapFavourite(model.id) }
            }
        }
    }
}
)";

// Members are destroyed in reverse order of declaration, so the page goes first, then the window
// and engine, then the store, the service and the harness they work on.
class VpnStoreQmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The arguments are server id, country id and country name. The two free servers and one
        // each of premium and private give the counts 2/1/1 once loaded.
        h.freeList = {VpnServiceHarness::server(1, 1, QStringLiteral("Austria")),
                      VpnServiceHarness::server(2, 4, QStringLiteral("Germany"))};
        h.premiumList = {VpnServiceHarness::server(3, 2, QStringLiteral("Brazil"))};
        h.privateList = {VpnServiceHarness::server(4, 3, QStringLiteral("Canada"))};
        service = h.make();
        // The empty callback stands where the store would open the servers list; this page has
        // none.
        store = std::make_unique<VpnStore>(*service, account, [] {}, h.feedback, h.timers);

        QQmlComponent component(&engine);
        component.setData(pageQml, QUrl(QStringLiteral("qrc:/vpn_store_qml_test.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // The store goes in as an initial property because the bindings read page.store as soon as
        // they are evaluated; set after creation, they would first run against null.
        root.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("store"), QVariant::fromValue<QObject*>(store.get())}})));
        ASSERT_NE(root, nullptr);
        window.resize(360, 690);
        // The visual parent puts the page into the window, so it can receive clicks and keys.
        // Ownership stays with root.
        root->setParentItem(window.contentItem());
        window.show();
        settle();
    }

    void TearDown() override
    {
        // The page goes while the store and engine still exist, and settle() then handles what its
        // removal left queued.
        root.reset();
        settle();
    }

    // A missing item yields a marker with its name, so a failed comparison tells a wrong object
    // name from an empty text.
    QString text(const QString& name) const
    {
        QQuickItem* item = findItem(root.get(), name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    // The assertion leaves only this helper: the test goes on after a missing item, though it is
    // marked as failed.
    void click(const QString& name)
    {
        QQuickItem* item = findItem(root.get(), name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        clickCentre(window, *item);
    }

    VpnServiceHarness h;
    FakeVpnAccount account;
    std::unique_ptr<VpnService> service;
    std::unique_ptr<VpnStore> store;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(VpnStoreQmlTest, APageBoundToTheStoreFollowsTheFacadeAndActsThroughIt)
{
    // QML shows the enum as its number, hence the conversion through int.
    EXPECT_EQ(text(QStringLiteral("state")), QString::number(int(VPNStatus::disconnected)));
    EXPECT_EQ(text(QStringLiteral("selected")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("counts")), QStringLiteral("0/0/0/0"));

    Started<> flow(service->initDataMainFlow());
    settle();
    EXPECT_EQ(text(QStringLiteral("counts")), QStringLiteral("2/1/1/0"));
    // Id 0 belongs to the selection before loading; -1 is the automatic server, chosen once the
    // data is there.
    EXPECT_EQ(text(QStringLiteral("selected")), QStringLiteral("-1"));

    click(QStringLiteral("connectButton"));
    EXPECT_EQ(text(QStringLiteral("state")), QString::number(int(VPNStatus::connected)));
    EXPECT_EQ(h.log.filter(QStringLiteral("connect auto")).size(), 1);

    click(QStringLiteral("heart2"));
    EXPECT_EQ(text(QStringLiteral("heart2")), QStringLiteral("on"));
    EXPECT_EQ(text(QStringLiteral("counts")), QStringLiteral("2/1/1/1"));
    // The harness list is the backend's side, so this shows that the tap was stored and not just
    // drawn.
    EXPECT_TRUE(h.freeList[1].isFavourite);

    QQuickItem* search = findItem(root.get(), QStringLiteral("search"));
    ASSERT_NE(search, nullptr);
    search->forceActiveFocus();
    // Each key changes the text and calls setSearchText again: "1", "10", "10." and so on. All
    // eight texts look like addresses, so the search stays pending until the timers advance.
    for (const char key : QByteArrayLiteral("10.0.0.1")) {
        QTest::keyClick(&window, key);
    }
    settle();
    EXPECT_EQ(text(QStringLiteral("searching")), QStringLiteral("true"));
    h.timers.advance(1s);
    settle();
    EXPECT_EQ(text(QStringLiteral("searching")), QStringLiteral("false"));
    // The address matches free server 1 alone. The favourite, server 2, is not among the results,
    // so the last count drops from 1 to 0.
    EXPECT_EQ(text(QStringLiteral("counts")), QStringLiteral("1/0/0/0"));
    EXPECT_EQ(store->searchQuery(), QStringLiteral("10.0.0.1"));

    click(QStringLiteral("connectButton"));
    EXPECT_EQ(text(QStringLiteral("state")), QString::number(int(VPNStatus::disconnected)));
}

}  // namespace
}  // namespace tavix::testing
