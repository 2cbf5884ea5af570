#include "tavix_app/tests/e2e/flow_steps.h"

#include <gtest/gtest.h>

namespace tavix::e2e {

namespace {

// A click into the field gives it the keyboard; the text goes in key by key.
void typeInto(AppDriver& app, const QString& field, const QString& text)
{
    app.click(field);
    app.typeText(text);
}

QObject* objectProperty(const QObject* object, const char* name)
{
    return object ? object->property(name).value<QObject*>() : nullptr;
}

}  // namespace

QString demoUsername()
{
    return QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
}

QString demoPassword()
{
    return QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
}

void passFirstRun(AppDriver& app)
{
    app.start();
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/greeting")));
    app.click(QStringLiteral("greetingAccept"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/notif_permit")));
    app.click(QStringLiteral("notificationsContinue"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authSignIn")), nullptr);
}

void signIn(AppDriver& app, const QString& user, const QString& password)
{
    typeInto(app, QStringLiteral("authEmail"), user);
    typeInto(app, QStringLiteral("authPassword"), password);
    app.click(QStringLiteral("authSignIn"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    ASSERT_NE(app.waitFor(QStringLiteral("mainFlow")), nullptr);
}

QObject* vpnStore(AppDriver& app)
{
    const QQuickItem* flow = app.find(QStringLiteral("mainFlow"));
    return flow ? objectProperty(flow, "vpnStore") : nullptr;
}

QObject* homeModel(AppDriver& app)
{
    return objectProperty(app.find(QStringLiteral("homeScreen")), "model");
}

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
        const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        return row && view.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height()))) ? row : nullptr;
    };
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
    const bool chosen = app.waitUntil([&app, serverId]() {
        const QObject* store = vpnStore(app);
        return store && store->property("selectedVPNServer").toMap().value(QStringLiteral("id")).toLongLong() == serverId;
    });
    ASSERT_TRUE(chosen) << "server " << serverId << " not chosen";
}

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
