/*
 * Drives the app's window through an AppDriver with clicks, keys and drags, then polls named
 * items, their properties or the location until the expected state appears. Small steps build
 * larger ones: signing in goes through the field helpers, and connecting or disconnecting is
 * judged by the home model's status key. The steps keep no state of their own. A failed ASSERT
 * leaves only the step it stands in, so a test that must stop there wraps the call in
 * ASSERT_NO_FATAL_FAILURE.
 */
#include "tavix_app/tests/e2e/flow_steps.h"

#include "shared/testing/support/qt_printers.h"
#include "tavix_app/tests/e2e/app_driver.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace tavix::e2e {

void passFirstRun(AppDriver& app)
{
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/greeting")));
    app.click(QStringLiteral("greetingAccept"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/notif_permit")));
    app.click(QStringLiteral("notificationsContinue"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authPage")), nullptr);
}

void openMenuEntry(AppDriver& app, SidebarEntry menu, MenuEntry entry)
{
    app.click(sidebarItem(menu));
    ASSERT_NE(app.waitFor(menuItem(entry)), nullptr) << menuItem(entry).toStdString();
    app.click(menuItem(entry));
}

// Looks through all snack bar texts on each poll, since an old and a new one can exist together.
// It records no failure itself; the caller has to assert the result.
bool waitForSnackBar(AppDriver& app, const QString& text)
{
    return app.waitUntil([&]() {
        for (QQuickItem* item : app.findAll(QStringLiteral("snackBarText"))) {
            if (item->isVisible() && item->property("text").toString() == text) {
                return true;
            }
        }
        return false;
    });
}

namespace {

// In the focused field: select all, delete, type.
void retype(AppDriver& app, QQuickItem* field, const QString& text)
{
    // The keys go to whatever has the focus; `field` is only read afterwards to check the text, so
    // the caller must have focused it first.
    app.pressKey(Qt::Key_A, Qt::ControlModifier);
    app.pressKey(Qt::Key_Backspace);
    app.typeText(text);
    EXPECT_EQ(field->property("text").toString(), text) << field->objectName().toStdString();
}

}  // namespace

void clickIntoField(AppDriver& app, const QString& fieldName)
{
    QQuickItem* field = app.waitFor(fieldName);
    ASSERT_NE(field, nullptr);
    app.click(field, QPointF(40, field->height() / 2));
    ASSERT_TRUE(app.waitUntil([&]() { return app.hasFocus(fieldName); })) << fieldName.toStdString() << " took no focus";
}

void replaceFieldText(AppDriver& app, const QString& fieldName, const QString& text)
{
    clickIntoField(app, fieldName);
    // A fatal failure in clickIntoField does not stop this function, so the focus is checked again
    // before keys could land in another field.
    if (QQuickItem* field = app.find(fieldName); field != nullptr && app.hasFocus(fieldName)) {
        retype(app, field, text);
    }
}

// Both fields are emptied before typing, so this also works on a form still filled from a refused
// attempt.
void signIn(AppDriver& app, const QString& username, const QString& password)
{
    replaceFieldText(app, QStringLiteral("authEmail"), username);
    // Tab leads from the e-mail to the password field.
    app.pressKey(Qt::Key_Tab);
    QQuickItem* passwordField = app.find(QStringLiteral("authPassword"));
    ASSERT_NE(passwordField, nullptr);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("authPassword"))) << "Tab did not reach the password field";
    retype(app, passwordField, password);
    app.click(QStringLiteral("authSignIn"));
}

// For "ru" this reads ru.json in the tables directory. A table that cannot be opened parses as an
// empty object, so it records two failures and still returns "".
QString tableText(const QString& language, const QString& key)
{
    QFile table(QStringLiteral(TAVIX_L10N_TABLES_DIR "/%1.json").arg(language));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly)) << table.fileName().toStdString();
    const QString text = QJsonDocument::fromJson(table.readAll()).object().value(key).toString();
    EXPECT_FALSE(text.isEmpty()) << "no " << key.toStdString() << " in " << language.toStdString();
    return text;
}

void signInWithDemoAccount(AppDriver& app)
{
    passFirstRun(app);
    signIn(app, QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME), QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    ASSERT_NE(app.waitFor(QStringLiteral("mainFlow")), nullptr);
}

QObject* vpnStore(AppDriver& app)
{
    const QQuickItem* flow = app.find(QStringLiteral("mainFlow"));
    return flow ? flow->property("vpnStore").value<QObject*>() : nullptr;
}

QObject* homeModel(AppDriver& app)
{
    const QQuickItem* page = app.find(QStringLiteral("homeScreen"));
    return page ? page->property("model").value<QObject*>() : nullptr;
}

// An empty string stands for no home page, so callers polling for a status key simply keep
// waiting.
QString homeStatus(AppDriver& app)
{
    const QObject* model = homeModel(app);
    return model ? model->property("statusKey").toString() : QString();
}

void waitForHomeContent(AppDriver& app)
{
    ASSERT_NE(app.waitFor(QStringLiteral("homeScreen")), nullptr);
    ASSERT_NE(app.waitFor(QStringLiteral("homeContent")), nullptr);
}

QQuickItem* showServerRow(AppDriver& app, qint64 serverId)
{
    // The list builds the rows near its view only: drag it up until the row lies inside it.
    QQuickItem* list = app.waitFor(QStringLiteral("serversList"));
    if (list == nullptr) {
        return nullptr;
    }
    const QString rowName = QStringLiteral("serverRow%1").arg(serverId);
    const auto shownRow = [&]() -> QQuickItem* {
        QQuickItem* row = app.find(rowName);
        // Both rectangles are in scene coordinates, and the whole row must fit; a row cut off at
        // the list's edge does not count.
        const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        return row && view.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height()))) ? row : nullptr;
    };
    // Each drag moves a third of the list's height, so 30 turns drag at most ten heights. They go
    // one way only: the row must not lie above the current view.
    for (int turn = 0; turn < 30 && shownRow() == nullptr; ++turn) {
        app.drag(list, QPointF(0, -list->height() / 3));
        app.waitUntil([&]() { return shownRow() != nullptr; }, 250);
    }
    QQuickItem* row = shownRow();
    EXPECT_NE(row, nullptr) << rowName.toStdString() << " never scrolled into view";
    if (row == nullptr) {
        app.screenshot(QStringLiteral("missing_") + rowName);
    }
    return row;
}

void pickServer(AppDriver& app, qint64 serverId)
{
    QQuickItem* row = showServerRow(app, serverId);
    ASSERT_NE(row, nullptr);
    app.click(row);
    // The store is fetched anew on each poll. A selection without an id reads as 0, so serverId
    // must not be 0.
    const bool chosen = app.waitUntil([&app, serverId]() {
        const QObject* store = vpnStore(app);
        return store && store->property("selectedVPNServer").toMap().value(QStringLiteral("id")).toLongLong() == serverId;
    });
    ASSERT_TRUE(chosen) << "server " << serverId << " not chosen";
}

// The same button connects and disconnects, so call this only while disconnected.
void connectVpn(AppDriver& app)
{
    app.click(QStringLiteral("connectButton"));
    ASSERT_TRUE(app.waitUntil([&app]() { return homeStatus(app) == u"activeStateTitle"; }))
        << "status " << homeStatus(app).toStdString();
}

void disconnectVpn(AppDriver& app)
{
    app.click(QStringLiteral("connectButton"));
    ASSERT_TRUE(app.waitUntil([&app]() { return homeStatus(app) == u"deactivatedStateTitle"; }))
        << "status " << homeStatus(app).toStdString();
}

}  // namespace tavix::e2e
