// The main shell's home page and servers list, driven end to end.
#include "tavix_app/tests/e2e/flow_steps.h"

#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using namespace tavix::e2e;

// Stand-in servers (standins/service/src/seed/demo_seeder.cpp): server n has the address
// 198.51.100.n; servers 1 to 5 lie in the free countries, France is server 3, Canada (a premium
// country) server 6; the demo account's favourites are servers 1 and 2.
constexpr qint64 franceServer = 3;

bool visible(AppDriver& app, const QString& objectName)
{
    return app.find(objectName) != nullptr;
}

TEST(ServersFlow, FavouritesTabAndAnAddressSearch)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(passFirstRun(app));
    ASSERT_NO_FATAL_FAILURE(signIn(app, demoUsername(), demoPassword()));
    ASSERT_NE(app.waitFor(QStringLiteral("serversList")), nullptr);
    QObject* store = vpnStore(app);
    ASSERT_NE(store, nullptr);

    // Favourites: the two stand-in favourites, no automatic row.
    app.click(QStringLiteral("tab1"));
    ASSERT_TRUE(app.waitUntil([&app]() { return !visible(app, QStringLiteral("autoConnectRow")); }));
    ASSERT_NE(app.waitFor(QStringLiteral("serverRow1")), nullptr);
    EXPECT_TRUE(visible(app, QStringLiteral("serverRow2")));
    EXPECT_FALSE(visible(app, QStringLiteral("serverRow%1").arg(franceServer)));
    app.screenshot(QStringLiteral("servers_favourites"));

    // Back on the countries, an address asks the service: the placeholder first, then the match.
    app.click(QStringLiteral("tab0"));
    ASSERT_NE(app.waitFor(QStringLiteral("autoConnectRow")), nullptr);
    app.click(QStringLiteral("searchCountry"));
    app.typeText(QStringLiteral("198.51.100.7"));
    EXPECT_EQ(store->property("searchQuery").toString(), QStringLiteral("198.51.100.7"));
    EXPECT_TRUE(visible(app, QStringLiteral("serversPlaceholder")));
    ASSERT_TRUE(app.waitUntil([&app]() { return !visible(app, QStringLiteral("serversPlaceholder")); }));
    ASSERT_NE(app.waitFor(QStringLiteral("serverRow7")), nullptr);
    EXPECT_FALSE(visible(app, QStringLiteral("serverRow%1").arg(franceServer)));
    app.screenshot(QStringLiteral("servers_address_search"));

    // Leaving home and coming back rebuilds the panel: the field shows the store's text again.
    app.click(QStringLiteral("navigation_item_2"));
    ASSERT_TRUE(app.waitUntil([&app]() { return !visible(app, QStringLiteral("listServersScreen")); }));
    app.click(QStringLiteral("navigation_item_0"));
    ASSERT_NE(app.waitFor(QStringLiteral("serverRow7")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("searchCountry")), QStringLiteral("198.51.100.7"));

    // A text that matches nothing shows the empty state.
    app.click(QStringLiteral("searchCountry"));
    app.typeText(QStringLiteral("x"));
    ASSERT_NE(app.waitFor(QStringLiteral("serversEmpty")), nullptr);
}

}  // namespace
