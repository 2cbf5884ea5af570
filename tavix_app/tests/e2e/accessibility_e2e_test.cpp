#include "tavix_app/tests/e2e/accessible_tree.h"
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QAccessible>
#include <gtest/gtest.h>

#include <functional>

namespace tavix::e2e {
namespace {

QString en(const char* key)
{
    return tableText(QStringLiteral("en"), QString::fromLatin1(key));
}

// Assistive technology follows the program from now on, as a running screen reader makes it.
class AccessibilityFlow : public ::testing::Test {
protected:
    void SetUp() override { QAccessible::setActive(true); }
    void TearDown() override { QAccessible::setActive(false); }
};

// A screen-reader user does the whole round through the accessibility tree alone: every control
// found by its role and name, every step done by its press action or by keys.
TEST_F(AccessibilityFlow, SignsInConnectsFollowsTheStatusAndSignsOut)
{
    AppDriver app;
    app.start();
    AccessibleTree tree(app);

    tree.press(QAccessible::Button, en("accept"));
    tree.press(QAccessible::Button, en("continueButton"));

    ASSERT_NE(tree.waitFor(QAccessible::Heading, en("auhorisation")), nullptr);
    tree.focus(QAccessible::EditableText, en("email"));
    app.typeText(QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME));
    tree.focus(QAccessible::EditableText, en("password"));
    const QString password = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
    app.typeText(password);
    QAccessibleInterface* passwordField = tree.find(QAccessible::EditableText, en("password"));
    ASSERT_NE(passwordField, nullptr);
    EXPECT_TRUE(passwordField->state().passwordEdit);
    EXPECT_EQ(passwordField->text(QAccessible::Value).size(), password.size());
    EXPECT_FALSE(passwordField->text(QAccessible::Value).contains(password.left(4)));
    app.screenshot(QStringLiteral("a11y_sign_in"));
    tree.press(QAccessible::Button, en("signIn"));

    // The home page: its status is a text of its own, its connect button a named button.
    const QString statusTitle = en("statusTitle");
    ASSERT_TRUE(app.waitUntil([&]() { return tree.findStartingWith(QAccessible::StaticText, statusTitle) != nullptr; }));
    ASSERT_NE(tree.waitFor(QAccessible::StaticText, statusTitle + en("deactivatedStateTitle")), nullptr);

    // A country from the servers list beside the home page: its first row that can be chosen.
    QAccessibleInterface* servers = tree.waitFor(QAccessible::List, en("navigationServers"));
    ASSERT_NE(servers, nullptr);
    QString country;
    ASSERT_TRUE(app.waitUntil([&]() {
        for (int i = 0; i < servers->childCount() && country.isEmpty(); ++i) {
            QAccessibleInterface* row = servers->child(i);
            if (row && row->role() == QAccessible::Button && !row->state().disabled && !row->state().invisible
                && row->actionInterface() != nullptr) {
                country = row->text(QAccessible::Name);
            }
        }
        return !country.isEmpty();
    })) << tree.dump().toStdString();
    tree.press(QAccessible::Button, country);
    ASSERT_TRUE(app.waitUntil([&]() {
        QAccessibleInterface* row = tree.find(QAccessible::Button, country, servers);
        return row && row->state().selected;
    })) << country.toStdString() << " is not marked chosen";
    // The home page's server card names it.
    EXPECT_NE(tree.waitFor(QAccessible::StaticText, country), nullptr);

    tree.press(QAccessible::Button, en("a11yConnect"));
    ASSERT_NE(tree.waitFor(QAccessible::StaticText, statusTitle + en("activeStateTitle")), nullptr);
    app.screenshot(QStringLiteral("a11y_connected"));
    // Right after connecting the program may still drop a press (its busy guard); a user presses
    // again.
    const QString disconnected = statusTitle + en("deactivatedStateTitle");
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        tree.press(QAccessible::Button, en("disconnectVPNButtonTitle"));
        ended = app.waitUntil([&]() { return tree.find(QAccessible::StaticText, disconnected) != nullptr; }, 3000);
    }
    ASSERT_TRUE(ended) << tree.dump().toStdString();

    // Both menus from the sidebar; each marks its tab and its open entry.
    for (const auto& [tab, entry] : {std::pair{en("settingsTitle"), en("faq")}, std::pair{en("navigationAccount"), en("logoutTitle")}}) {
        tree.press(QAccessible::PageTab, tab);
        ASSERT_TRUE(app.waitUntil([&]() {
            QAccessibleInterface* at = tree.find(QAccessible::PageTab, tab);
            return at && at->state().selected;
        })) << tab.toStdString();
        ASSERT_NE(tree.waitFor(QAccessible::Button, entry), nullptr) << tab.toStdString();
    }

    // Sign-out through the shell's overlay: a named dialog that takes the focus and keeps it.
    tree.press(QAccessible::Button, en("logoutTitle"));
    QAccessibleInterface* dialog = tree.waitFor(QAccessible::Dialog, en("logoutPCTitle"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(QAccessible::Description), en("logoutQuestionPCTitle"));
    app.screenshot(QStringLiteral("a11y_sign_out_dialog"));
    for (int presses = 0; presses < 4; ++presses) {
        ASSERT_TRUE(app.waitUntil([&]() { return AccessibleTree::contains(dialog, tree.focused()); }))
            << "the focus left the dialog after " << presses << " Tab presses";
        app.pressKey(Qt::Key_Tab);
    }
    ASSERT_TRUE(app.waitUntil([&]() {
        QAccessibleInterface* at = tree.focused();
        return at && at->text(QAccessible::Name) == QStringLiteral("Ok");
    }));
    app.pressKey(Qt::Key_Space);
    EXPECT_NE(tree.waitFor(QAccessible::Button, en("signIn")), nullptr);
}

// Every page of the first run and of the main shell, walked as assistive technology walks it: no
// control that takes the focus or a press goes without a name and a role.
TEST_F(AccessibilityFlow, EveryPageNamesItsControls)
{
    AppDriver app;
    app.start();
    AccessibleTree tree(app);
    QStringList unnamed;
    const auto check = [&](const QString& page) {
        app.waitForTransitions();
        app.waitForFrame();
        for (const QString& control : tree.unnamedControls() + tree.unnamedTabStops()) {
            unnamed << page + QStringLiteral(": ") + control;
        }
    };

    // The first run, as a new user goes through it.
    struct Step {
        const char* page;
        std::function<void()> reach;
    };
    const Step firstRun[] = {
        {"/greeting", [&] { tree.waitFor(QAccessible::Button, en("accept")); }},
        {"/agreement", [&] { tree.press(QAccessible::Link, en("termsOfUse")); tree.waitFor(QAccessible::Heading, en("termsOfUse")); }},
        {"/greeting again", [&] { tree.press(QAccessible::Button, en("back")); tree.waitFor(QAccessible::Button, en("accept")); }},
        {"/notif_permit", [&] { tree.press(QAccessible::Button, en("accept")); tree.waitFor(QAccessible::Button, en("continueButton")); }},
        {"/auth", [&] { tree.press(QAccessible::Button, en("continueButton")); tree.waitFor(QAccessible::Heading, en("auhorisation")); }},
        {"/registration", [&] { tree.press(QAccessible::Button, en("registration")); tree.waitFor(QAccessible::Button, en("registerButtonTitle")); }},
        {"/auth again", [&] { tree.press(QAccessible::Button, en("signIn")); tree.waitFor(QAccessible::Heading, en("auhorisation")); }},
        {"/forgot_password", [&] { tree.press(QAccessible::Button, en("forgotPasswordButtonTitle")); tree.waitFor(QAccessible::Heading, en("forgotPasswordTitle")); }},
    };
    for (const Step& step : firstRun) {
        SCOPED_TRACE(step.page);
        step.reach();
        check(QString::fromLatin1(step.page));
    }
    // The page a new account confirms its address on.
    app.go(QStringLiteral("/mail_confirmation"), true);
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/mail_confirmation")));
    check(QStringLiteral("/mail_confirmation"));

    app.go(QStringLiteral("/auth"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    signIn(app, QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME), QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    waitForHomeContent(app);
    check(QStringLiteral("/home"));
    for (const QString& tab : {en("settingsTitle"), en("navigationAccount")}) {
        tree.press(QAccessible::PageTab, tab);
        app.waitUntil([&]() {
            QAccessibleInterface* at = tree.find(QAccessible::PageTab, tab);
            return at && at->state().selected;
        });
    }

    // The main shell's pages, each at its own route, the menus' pages among them.
    for (const char* route :
         {"/servers", "/settings", "/personal_settings", "/developer_settings", "/app_logs", "/v2ray_logs",
          "/settings_route", "/language_change", "/faq", "/contact", "/about_us", "/account", "/recovery_password",
          "/refferals", "/connection_history", "/connection_history_period", "/device_sessions", "/support",
          "/create_ticket", "/my_subscriptions", "/balance", "/subscriptions_list", "/select_vip_country"}) {
        SCOPED_TRACE(route);
        const QString location = QString::fromLatin1(route);
        app.go(location);
        ASSERT_TRUE(app.waitForLocation(location));
        check(location);
        app.screenshot(QStringLiteral("a11y_page") + location.mid(1));
    }

    // Pages reached from another one: a ticket's conversation, a choice of the new-ticket form,
    // and the top-up form with a payment system open.
    app.go(QStringLiteral("/support"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/support")));
    tree.press(QAccessible::Button, QStringLiteral("Demo ticket 1"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/ticket_chat")));
    ASSERT_NE(tree.waitFor(QAccessible::Button, en("send")), nullptr);
    check(QStringLiteral("/ticket_chat"));
    app.screenshot(QStringLiteral("a11y_page_ticket_chat"));

    app.go(QStringLiteral("/create_ticket"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/create_ticket")));
    QAccessibleInterface* priority = nullptr;
    ASSERT_TRUE(app.waitUntil([&]() {
        priority = tree.findStartingWith(QAccessible::Button, en("priority"));
        return priority != nullptr;
    })) << tree.dump().toStdString();
    priority->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/selecte_option_create_ticket")));
    check(QStringLiteral("/selecte_option_create_ticket"));

    app.go(QStringLiteral("/balance"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/balance")));
    tree.press(QAccessible::Button, en("refill"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/select_payment_system")));
    tree.focus(QAccessible::EditableText, en("refillSum"));
    app.typeText(QStringLiteral("20"));
    QAccessibleInterface* paymentSystem = nullptr;
    ASSERT_TRUE(app.waitUntil([&]() {
        QAccessibleInterface* list = tree.find(QAccessible::List, en("paymentSystems"));
        for (int i = 0; list != nullptr && i < list->childCount() && paymentSystem == nullptr; ++i) {
            QAccessibleInterface* row = list->child(i);
            if (row != nullptr && row->role() == QAccessible::Button && row->actionInterface() != nullptr) {
                paymentSystem = row;
            }
        }
        return paymentSystem != nullptr;
    }, 20000)) << tree.dump().toStdString();
    paymentSystem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(app.waitUntil([&]() { return tree.findStartingWith(QAccessible::RadioButton, QString()) != nullptr; }))
        << tree.dump().toStdString();
    check(QStringLiteral("/select_payment_system"));
    app.screenshot(QStringLiteral("a11y_page_select_payment_system"));

    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace tavix::e2e
