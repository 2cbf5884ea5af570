#include "tavix_app/tests/e2e/flow_steps.h"

#include "tavix_app/tests/e2e/app_driver.h"

#include <gtest/gtest.h>

namespace tavix::e2e {

void passFirstRun(AppDriver& app)
{
    app.start();
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/greeting")));
    app.click(QStringLiteral("greetingAccept"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/notif_permit")));
    app.click(QStringLiteral("notificationsContinue"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authPage")), nullptr);
}

void signIn(AppDriver& app, const QString& user, const QString& password)
{
    for (const auto& [field, text] : {std::pair{QStringLiteral("authEmail"), user}, std::pair{QStringLiteral("authPassword"), password}}) {
        // Into the text, clear of the eye toggle at the right end.
        QQuickItem* item = app.waitFor(field);
        ASSERT_NE(item, nullptr);
        app.click(item, QPointF(40, item->height() / 2));
        app.pressKey(Qt::Key_A, Qt::ControlModifier);
        app.pressKey(Qt::Key_Delete);
        app.typeText(text);
    }
    app.click(QStringLiteral("authSignIn"));
}

}  // namespace tavix::e2e
