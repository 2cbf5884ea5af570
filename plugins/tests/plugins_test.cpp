/*
 * Runs the plugins against a real Engine and calls them through their channels. The registration
 * test goes through the exported C functions; the others build the plugin object directly, which
 * lets the tray test use its menu and icon too. Where an answer depends on the system, the tests
 * put their own URL handlers in place or compute the expected answer from the same source.
 */
#include "engine/src/messenger.h"
#include "plugin_test_support.h"
#include "plugins/connectivity/connectivity_plugin.h"
#include "plugins/system_tray/system_tray_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "shared/network/system_connectivity.h"

#include <QDesktopServices>
#include <QMenu>
#include <gtest/gtest.h>

using veltra::MethodChannel;

TEST(PluginRegistrationTest, EveryPluginTakesItsChannelExceptCrashReporting)
{
    veltra::Engine engine{veltra::EngineProject{}};
    // A null channel marks the plugin that is registered but takes no channel.
    const struct {
        void (*registerPlugin)(VeltraPluginRegistrarRef);
        const char* channel;
    } plugins[] = {
        {VeltraConnectivityPluginRegisterWithRegistrar, "connectivity"},
        {VeltraFirebaseCorePluginRegisterWithRegistrar, "firebase_core"},
        {VeltraSecureStoragePluginRegisterWithRegistrar, "secure_storage"},
        {VeltraSingboxClientPluginRegisterWithRegistrar, "veltra_singbox_client_plugin"},
        {VeltraPermissionsPluginRegisterWithRegistrar, "permissions"},
        {VeltraScreenInfoPluginRegisterWithRegistrar, "screen_info"},
        {VeltraCrashReportingPluginRegisterWithRegistrar, nullptr},
        {VeltraSystemTrayPluginRegisterWithRegistrar, "system_tray"},
        {VeltraUrlLauncherPluginRegisterWithRegistrar, "url_launcher"},
        {VeltraSharePluginRegisterWithRegistrar, "share"},
        {VeltraWindowManagerPluginRegisterWithRegistrar, "window_manager"},
    };
    for (const auto& plugin : plugins) {
        plugin.registerPlugin(engine.registrar(QStringLiteral("p"))->ref());
        if (plugin.channel) {
            EXPECT_TRUE(engine.messenger()->hasHandler(QString::fromLatin1(plugin.channel))) << plugin.channel;
        }
    }
    EXPECT_FALSE(engine.messenger()->hasHandler(QStringLiteral("crash_reporting")));
    // Having a handler does not mean that a call is answered: the refusal must reach the caller as
    // an exception out of the awaited task.
    EXPECT_THROW(call(engine.channel(QStringLiteral("share")), QStringLiteral("share"), QStringLiteral("x")),
                 veltra::MissingPluginException);
}

namespace {

// Receives the URLs in place of the desktop. QDesktopServices calls open by its name, so it must
// be a slot of a Q_OBJECT class; as that class is in a .cpp file, the .moc is included at the end.
class Opened : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.append(url.toString()); }

public:
    QStringList urls;
};

}  // namespace

TEST(UrlLauncherPluginTest, OpensOnlyHttpsAndMailtoAddresses)
{
    veltra::Engine engine{veltra::EngineProject{}};
    veltra::plugins::UrlLauncherPlugin plugin(engine.registrar(QStringLiteral("url_launcher")));
    Opened opened;
    // http and file get a handler although they must be refused: if one slipped through, it would
    // land in opened.urls and fail the count instead of starting a real program.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &opened, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");

    const MethodChannel channel = engine.channel(QStringLiteral("url_launcher"));
    // Cases on the edge of the rule: an upper-case scheme still counts as https, https without a
    // host is refused, and mailto needs no address. The blank inside a host makes the URL invalid,
    // so it fails before the scheme is looked at.
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://tavix.example/help?q=1", true},
        {"HTTPS://tavix.example/", true},
        {"mailto:", true},
        {"mailto:support@tavix.example", true},
        {"http://tavix.example/", false},
        {"https:///no-host", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://exa mple.com", false},
    };
    for (const auto& c : cases) {
        const QString url = QString::fromLatin1(c.url);
        EXPECT_EQ(call(channel, QStringLiteral("canLaunch"), url).toBool(), c.opens) << c.url;
        // Cleared here so that the count below belongs to this launch alone.
        opened.urls.clear();
        EXPECT_EQ(call(channel, QStringLiteral("launch"), url).toBool(), c.opens) << c.url;
        EXPECT_EQ(opened.urls.size(), c.opens ? 1 : 0) << c.url;
    }
    // Handlers are set for the whole process and point at the local opened, so they are taken back
    // before it goes.
    for (const char* scheme : {"https", "mailto", "http", "file"}) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}

TEST(SystemTrayPluginTest, TheMenuKeepsGivenIdsAssignsMissingOnesAndReportsClicks)
{
    veltra::Engine engine{veltra::EngineProject{}};
    veltra::plugins::SystemTrayPlugin plugin(engine.registrar(QStringLiteral("system_tray")));
    const MethodChannel channel = engine.channel(QStringLiteral("system_tray"));
    EventLog events(channel);

    const QVariantList items{
        QVariantMap{{QStringLiteral("type"), QStringLiteral("normal")}, {QStringLiteral("label"), QStringLiteral("VPN: Connected")},
                    {QStringLiteral("disabled"), true}},
        QVariantMap{{QStringLiteral("type"), QStringLiteral("separator")}},
        QVariantMap{{QStringLiteral("type"), QStringLiteral("normal")}, {QStringLiteral("key"), QStringLiteral("show")},
                    {QStringLiteral("label"), QStringLiteral("Open app")}, {QStringLiteral("id"), 40}},
    };
    const QVariantList ids = call(channel, QStringLiteral("setContextMenu"), items).toList();
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[2].toInt(), 40);
    // A new plugin counts from 1, so the first two items get 1 and 2; the test asks only that they
    // differ.
    EXPECT_NE(ids[0].toInt(), ids[1].toInt());

    // Builds the menu without popping it up, from the items stored by the call above.
    const auto actions = plugin.menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Open app"));
    // Runs the lambda that fillMenu() connected, which sends the id 40 captured for this entry.
    actions[2]->trigger();
    EXPECT_EQ(events.take(), QStringList{QStringLiteral("menuItemClick")});
    EXPECT_EQ(events.lastArguments.toInt(), 40);

    // Items given while the menu exists replace its entries.
    const QVariantList relabelled{QVariantMap{{QStringLiteral("type"), QStringLiteral("normal")},
                                              {QStringLiteral("label"), QStringLiteral("VPN: Disconnected")}, {QStringLiteral("id"), 7}}};
    // The menu was built above, so setContextMenu refills it at once, now with one entry instead
    // of three.
    EXPECT_EQ(call(channel, QStringLiteral("setContextMenu"), relabelled).toList(), QVariantList{7});
    ASSERT_EQ(plugin.menu()->actions().size(), 1);
    EXPECT_EQ(plugin.menu()->actions()[0]->text(), QStringLiteral("VPN: Disconnected"));
    EXPECT_TRUE(plugin.menu()->actions()[0]->isEnabled());

    // Each activation gives a press and a release, so the two calls make four events in this
    // order.
    plugin.onActivated(QSystemTrayIcon::Trigger);
    plugin.onActivated(QSystemTrayIcon::Context);
    EXPECT_EQ(events.take(), (QStringList{QStringLiteral("leftMouseDown"), QStringLiteral("leftMouseUp"),
                                          QStringLiteral("rightMouseDown"), QStringLiteral("rightMouseUp")}));

    call(channel, QStringLiteral("setToolTip"), QStringLiteral("TavixVPN"));
    EXPECT_EQ(plugin.icon()->toolTip(), QStringLiteral("TavixVPN"));
    EXPECT_THROW(call(channel, QStringLiteral("setTitle"), QStringLiteral("x")), veltra::MissingPluginException);
}

TEST(ConnectivityPluginTest, CheckAnswersTheSharedMappingOfTheSystemStateAndNeverUnknown)
{
    veltra::Engine engine{veltra::EngineProject{}};
    veltra::plugins::ConnectivityPlugin plugin(engine.registrar(QStringLiteral("connectivity")));
    const MethodChannel channel = engine.channel(QStringLiteral("connectivity"));
    const QStringList types = call(channel, QStringLiteral("check")).toStringList();

    // This machine's links and routes decide the answer, read the same way as the application's.
    QStringList expected;
    // A separate SystemConnectivity gives the expected list, so no fixed network state is assumed.
    for (const auto kind : tavix::SystemConnectivity().kinds()) {
        expected << tavix::connectivityKindName(kind);
    }
    EXPECT_EQ(types, expected);
    // Two empty lists would compare equal, so this is checked on its own.
    EXPECT_FALSE(types.isEmpty());
}

#include "plugins_test.moc"
