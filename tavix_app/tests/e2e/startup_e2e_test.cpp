// The program's start-up and shut-down, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;

TEST(StartupFlow, ShowsTheSplashRouteReachesTheServiceAndQuitsWhenDisconnected)
{
    AppDriver app;
    app.start();
    ASSERT_NE(app.waitFor(QStringLiteral("splashPage")), nullptr);
    ASSERT_NE(app.find(QStringLiteral("tavixVpnRoot")), nullptr);

    // Prevent-close comes before any view, right after the window manager's set-up.
    const QList<tavix::e2e::PluginCall> window = app.calls(QStringLiteral("window_manager"));
    ASSERT_GE(window.size(), 3);
    EXPECT_EQ(app.methods(QStringLiteral("window_manager")).mid(0, 3),
              (QStringList{QStringLiteral("ensureInitialized"), QStringLiteral("setPreventClose"), QStringLiteral("setTitleBarStyle")}));
    EXPECT_EQ(window[1].arguments, QVariant(true));
    EXPECT_EQ(window[2].arguments.toMap().value(QStringLiteral("titleBarStyle")), QVariant(QStringLiteral("normal")));

    // The configuration request and the launch record reach the service.
    ASSERT_TRUE(app.waitUntil([&app]() { return !app.service().clientLogs().isEmpty(); }))
        << QJsonDocument(app.service().requests()).toJson().toStdString();
    bool configAsked = false;
    for (const QJsonValue& request : app.service().requests()) {
        configAsked |= request.toObject().value(QStringLiteral("path")).toString() == u"/api/app/config";
    }
    EXPECT_TRUE(configAsked);
    const QJsonObject batch = app.service().clientLogs().first().toObject().value(QStringLiteral("batch")).toObject();
    EXPECT_EQ(batch.value(QStringLiteral("reason")).toString(), QStringLiteral("launch"));
    EXPECT_TRUE(app.methods(QStringLiteral("system_tray")).contains(QStringLiteral("setContextMenu")));

    app.screenshot(QStringLiteral("startup_first_run"));

    // Minimising without a tray keeps the window reachable: it is not hidden.
    app.sendEvent(QStringLiteral("window_manager"), QStringLiteral("minimize"));
    ASSERT_TRUE(app.waitUntil([&app]() { return app.methods(QStringLiteral("system_tray")).contains(QStringLiteral("isAvailable")); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(app.methods(QStringLiteral("window_manager")).contains(QStringLiteral("hide")));

    // Closing with the VPN disconnected ends the program; the engine ends, and with it every
    // registered object, while Qt is still there.
    app.close();
}

TEST(StartupFlow, AFailedStartUpShowsThePlainPageWhoseCloseEndsTheProgram)
{
    AppDriver app;
    // The preferences file cannot be read (a folder stands in its place): the data package's
    // configuration fails.
    ASSERT_TRUE(QDir().mkpath(QDir(app.profilePath()).filePath(QStringLiteral("data/TavixVPN/preferences.json"))));
    app.start();
    ASSERT_NE(app.waitFor(QStringLiteral("startupFailurePage")), nullptr);
    EXPECT_FALSE(app.text(QStringLiteral("startupFailureTitle")).isEmpty());
    EXPECT_FALSE(app.text(QStringLiteral("startupFailureMessage")).isEmpty());
    app.screenshot(QStringLiteral("startup_failure"));
    app.close();
}

}  // namespace
