// The developer door on the logo, the developer page and the two log views, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include "domain/src/use_cases/dev/verify_dev_password_use_case.h"
#include "shared/config/service_locator.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using tavix::e2e::MenuEntry;
using tavix::e2e::SidebarEntry;
using tavix::e2e::menuItem;
using tavix::e2e::sidebarItem;

// The digest of the password below: handed to the program by this test alone.
const QString doorPassword = QStringLiteral("e2e door key");

// The shipped program keeps developer access closed; the test replaces the module's password
// check with one that knows its own digest, before the logo is first tapped.
void handDoorDigest(AppDriver& app)
{
    tavix::ServiceLocator* locator = app.moduleLocator();
    ASSERT_NE(locator, nullptr);
    const QByteArray digest = QCryptographicHash::hash(doorPassword.toUtf8(), QCryptographicHash::Sha256).toHex();
    locator->registerSingleton<tavix::VerifyDevPasswordUseCase>(
        std::make_shared<tavix::VerifyDevPasswordUseCase>(QString::fromLatin1(digest)));
}

// Five taps on the logo open the access dialog; the password leads to "/developer_settings".
void openDeveloperDoor(AppDriver& app, const QString& password)
{
    QQuickItem* logo = app.waitFor(QStringLiteral("logo_tap_area"));
    ASSERT_NE(logo, nullptr);
    for (int tap = 0; tap < 5; ++tap) {
        app.click(logo);
    }
    ASSERT_NE(app.waitFor(QStringLiteral("developer_password_field")), nullptr);
    app.screenshot(QStringLiteral("developer_door"));
    app.click(QStringLiteral("developer_password_field"));
    app.typeText(password);
    app.click(QStringLiteral("developer_sign_in"));
}

// France in the stand-in's catalogue.
constexpr qint64 franceServer = 3;

// The rows a log page shows, formatted as a copy joins them.
QStringList logRows(AppDriver& app, const QString& page, const QString& model)
{
    const QQuickItem* view = app.find(page);
    const auto* rows = view ? view->findChild<QAbstractItemModel*>(model) : nullptr;
    QStringList texts;
    if (rows != nullptr) {
        const int formatted = rows->roleNames().key("formatted");
        for (int row = 0; row < rows->rowCount(); ++row) {
            texts << rows->data(rows->index(row, 0), formatted).toString();
        }
    }
    return texts;
}

// Opens a log page from the shell's settings menu and copies what it shows.
QStringList openAndCopyLog(AppDriver& app, MenuEntry entry, const QString& page, const QString& model, const QString& copy)
{
    app.click(menuItem(entry));
    EXPECT_NE(app.waitFor(page), nullptr);
    EXPECT_TRUE(app.waitUntil([&]() { return !logRows(app, page, model).isEmpty(); })) << page.toStdString() << " stays empty";
    app.click(copy);
    // The copy is written at once; the rows read right after it are the ones copied.
    const QStringList rows = logRows(app, page, model);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), rows.join(u'\n'));
    return rows;
}

QObject* developerState(AppDriver& app)
{
    QQuickItem* page = app.find(QStringLiteral("developerView"));
    return page ? page->findChild<QObject*>(QStringLiteral("developerState")) : nullptr;
}

TEST(DeveloperFlow, TheDoorOpensOnlyWithTheRightPasswordAndTheLogSwitchIsKept)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::passFirstRun(app));
    ASSERT_NO_FATAL_FAILURE(handDoorDigest(app));

    // A wrong password leaves the user on the sign-in page.
    ASSERT_NO_FATAL_FAILURE(openDeveloperDoor(app, QStringLiteral("not the key")));
    ASSERT_TRUE(app.waitUntil([&app]() { return app.find(QStringLiteral("developer_password_field")) == nullptr; }));
    EXPECT_EQ(app.location(), QStringLiteral("/auth"));

    ASSERT_NO_FATAL_FAILURE(openDeveloperDoor(app, doorPassword));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/developer_settings")));
    ASSERT_NE(app.waitFor(QStringLiteral("developerView")), nullptr);
    QObject* state = developerState(app);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->property("logsEnabled").toBool());
    app.screenshot(QStringLiteral("developer_page"));

    app.click(QStringLiteral("developerLogsSwitch"));
    ASSERT_TRUE(app.waitUntil([state]() { return state->property("logsEnabled").toBool(); }));
    // The knob slides to the right end of its 64 wide track.
    QQuickItem* knob = app.find(QStringLiteral("animated_toggle_knob"));
    ASSERT_NE(knob, nullptr);
    ASSERT_TRUE(app.waitUntil([knob]() { return knob->x() == 64 - knob->width() - 3; })) << knob->x();
    app.screenshot(QStringLiteral("developer_page_logs_on"));

    // Back to where the door was opened.
    app.click(QStringLiteral("developerBack"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
}

TEST(DeveloperFlow, LogsSwitchedOnFillBothLogViewsWhichCopyTheirRows)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::passFirstRun(app));
    ASSERT_NO_FATAL_FAILURE(handDoorDigest(app));
    ASSERT_NO_FATAL_FAILURE(openDeveloperDoor(app, doorPassword));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/developer_settings")));
    QObject* state = developerState(app);
    ASSERT_NE(state, nullptr);
    app.click(QStringLiteral("developerLogsSwitch"));
    ASSERT_TRUE(app.waitUntil([state]() { return state->property("logsEnabled").toBool(); }));
    app.click(QStringLiteral("developerBack"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));

    // Signed in and connected; then the daemon fails the running session.
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::signIn(app, QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME),
                                               QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD)));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::waitForHomeContent(app));
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::pickServer(app, franceServer));
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::connectVpn(app));
    app.scriptDaemon(QJsonObject{{QStringLiteral("fatalWhileStarted"), QStringLiteral("tun device lost")}});
    ASSERT_TRUE(app.waitUntil([&app]() { return tavix::e2e::homeStatus(app) != u"activeStateTitle"; }));
    app.scriptDaemon({});

    // The settings menu lists both log pages now that the switch is on.
    app.click(sidebarItem(SidebarEntry::settings));
    ASSERT_NE(app.waitFor(menuItem(MenuEntry::appLogs)), nullptr);
    ASSERT_NE(app.waitFor(menuItem(MenuEntry::v2rayLogs)), nullptr);

    const QStringList appRows = openAndCopyLog(app, MenuEntry::appLogs, QStringLiteral("appLogsView"),
                                               QStringLiteral("appLogsModel"), QStringLiteral("appLogsCopy"));
    EXPECT_FALSE(appRows.join(u'\n').contains(QStringLiteral("[singbox]")));
    app.screenshot(QStringLiteral("app_logs"));

    const QStringList engineRows = openAndCopyLog(app, MenuEntry::v2rayLogs, QStringLiteral("v2rayLogsView"),
                                                  QStringLiteral("v2rayLogsModel"), QStringLiteral("v2rayLogsCopy"));
    EXPECT_TRUE(engineRows.join(u'\n').contains(QStringLiteral("sing-box fault: tun device lost")))
        << engineRows.join(u'\n').toStdString();
    app.screenshot(QStringLiteral("engine_logs"));
}

}  // namespace
