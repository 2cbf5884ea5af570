// Quit from the tray menu in the states a user leaves the program in. Each flow ends the program
// as the host does (the window asks to be destroyed, the engine goes) and must end cleanly, also
// under the sanitizers: nothing left running reaches what the teardown already took down.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using namespace tavix::e2e;

constexpr qint64 franceServer = 3;  // a free country's server of the stand-in's demo data
// The tray menu as the program builds it: status, separator, open, separator, quit.
const QVariantList trayMenuIds{1, 2, 3, 4, 5};
constexpr int quitId = 5;

void signedInWithATray(AppDriver& app)
{
    app.setAnswer(QStringLiteral("system_tray"), QStringLiteral("isAvailable"), true);
    app.setAnswer(QStringLiteral("system_tray"), QStringLiteral("setContextMenu"), trayMenuIds);
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(waitForHomeContent(app));
    ASSERT_TRUE(app.waitUntil([&app]() { return app.methods(QStringLiteral("system_tray")).contains(QStringLiteral("setContextMenu")); }));
}

// Quit from the tray, then the host's part: the window asked to go, the engine ends.
void quitFromTheTray(AppDriver& app)
{
    app.sendEvent(QStringLiteral("system_tray"), QStringLiteral("menuItemClick"), quitId);
    ASSERT_TRUE(app.waitUntil([&app]() { return app.methods(QStringLiteral("window_manager")).contains(QStringLiteral("destroy")); }))
        << "the program did not ask to end; status " << homeStatus(app).toStdString();
    EXPECT_EQ(homeStatus(app), QStringLiteral("deactivatedStateTitle")) << "the tunnel ends before the program";
    app.end();
}

TEST(QuitFlow, FromTheTrayWhileConnected)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(signedInWithATray(app));
    ASSERT_NO_FATAL_FAILURE(connectVpn(app));
    ASSERT_NO_FATAL_FAILURE(quitFromTheTray(app));
}

TEST(QuitFlow, FromTheTrayWhileConnecting)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(signedInWithATray(app));
    // A slow daemon start holds the attempt in connecting.
    app.scriptDaemon(QJsonObject{{QStringLiteral("startDelayMs"), 3000}});
    app.click(QStringLiteral("connectButton"));
    ASSERT_TRUE(app.waitUntil([&app]() { return homeStatus(app) == u"pendingStateTitle"; }));
    ASSERT_NO_FATAL_FAILURE(quitFromTheTray(app));
}

TEST(QuitFlow, FromTheTrayWithAPreferenceWritePending)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(signedInWithATray(app));
    QQuickItem* row = showServerRow(app, franceServer);
    ASSERT_NE(row, nullptr);
    // The pick writes the chosen server to the preferences; Quit comes before the loop turns again.
    app.click(row);
    ASSERT_NO_FATAL_FAILURE(quitFromTheTray(app));
}

}  // namespace
