// The settings menu's settings, language, questions, contacts and about pages and the personal
// menu's account and password pages, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using namespace tavix::e2e;

// Goes to the page through the menu and waits until the item named by page is found, then for one
// more frame, so that what follows meets a drawn page. A fatal assertion returns only from the
// function it stands in, which is why each helper call is wrapped in ASSERT_NO_FATAL_FAILURE, here
// and in the tests.
void openFromSidebar(AppDriver& app, SidebarEntry menu, MenuEntry entry, const QString& page)
{
    ASSERT_NO_FATAL_FAILURE(openMenuEntry(app, menu, entry));
    ASSERT_NE(app.waitFor(page), nullptr) << page.toStdString();
    app.waitForFrame();
}

// From a fresh start, signed in with the demo account, to a page of a menu.
void startOn(AppDriver& app, SidebarEntry menu, MenuEntry entry, const QString& page)
{
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    // The menu is opened only once the home content is there, so a page opened later does not
    // compete with the first load after sign-in.
    ASSERT_NO_FATAL_FAILURE(waitForHomeContent(app));
    ASSERT_NO_FATAL_FAILURE(openFromSidebar(app, menu, entry, page));
}

// Counts over everything the service has received so far, whatever the path. The number means
// something only against an earlier count, so a caller takes one before the action and compares
// afterwards.
int patchRequests(AppDriver& app)
{
    int patches = 0;
    for (const QJsonValue& request : app.service().requests()) {
        // The comparison adds 0 or 1: for the methods GET, PATCH, PATCH the sum is 2.
        patches += request.toObject().value(QStringLiteral("method")).toString() == u"PATCH";
    }
    return patches;
}

// The error as the user sees it: text left in a hidden error item counts as none. A missing field
// also gives an empty string, so a test should compare with an expected text and not take empty as
// proof that the field exists.
QString fieldError(AppDriver& app, const QString& field)
{
    QQuickItem* item = app.find(field);
    auto* error = item ? item->findChild<QQuickItem*>(QStringLiteral("custom_input_field_error")) : nullptr;
    return error && error->isVisible() ? error->property("text").toString() : QString();
}

// Goes through the recorded plugin calls in order and keeps the launch addresses of one scheme.
// The list covers the whole run, so an address opened earlier in a test is still in it.
QStringList launched(AppDriver& app, const QString& scheme)
{
    QStringList urls;
    for (const PluginCall& call : app.calls(QStringLiteral("url_launcher"))) {
        if (call.method != u"launch") {
            continue;
        }
        // The arguments may be a map with a url entry or the bare address. A bare string turns
        // into an empty map, so value() falls back to its default, the arguments themselves. A map
        // without url ends as an empty string and matches no scheme.
        const QString url = call.arguments.toMap().value(QStringLiteral("url"), call.arguments).toString();
        // The colon makes the match exact: "http" does not take an address that starts with
        // "https:".
        if (url.startsWith(scheme + QLatin1Char(':'))) {
            urls << url;
        }
    }
    return urls;
}

TEST(SettingsFlow, SwitchesAreStoredAndTheLanguageChangesEverywhereAtOnce)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(startOn(app, SidebarEntry::settings, MenuEntry::settings, QStringLiteral("settingsView")));
    EXPECT_EQ(app.text(QStringLiteral("settingsLanguageCode")), QStringLiteral("EN"));
    app.screenshot(QStringLiteral("settings_01_page"));

    QObject* vpn = vpnStore(app);
    ASSERT_NE(vpn, nullptr);
    // The starting value is read and not assumed, so the check holds whichever way the switch
    // stands at first.
    const bool killSwitch = vpn->property("isKillSwitch").toBool();
    app.click(QStringLiteral("settingsKillSwitch"));
    EXPECT_TRUE(app.waitUntil([&]() { return vpn->property("isKillSwitch").toBool() != killSwitch; }));
    const bool recommended = vpn->property("isRecommended").toBool();
    // Presses the choice that is not set now, since pressing the set one would change nothing and
    // the wait below would run out. With isRecommended true it presses settingsLastSelected and
    // waits for false.
    app.click(recommended ? QStringLiteral("settingsLastSelected") : QStringLiteral("settingsRecommended"));
    EXPECT_TRUE(app.waitUntil([&]() { return vpn->property("isRecommended").toBool() != recommended; }));
    // The two choices exclude each other: exactly one is true after the switch.
    EXPECT_NE(vpn->property("isRecommended").toBool(), vpn->property("isLastSelected").toBool());
    app.screenshot(QStringLiteral("settings_02_switched"));

    app.click(QStringLiteral("settingsLanguageRow"));
    ASSERT_NE(app.waitFor(QStringLiteral("languageChangeView")), nullptr);
    app.screenshot(QStringLiteral("settings_03_language_en"));
    // Counted before the language is picked, so the configuration requests of the start and the
    // sign-in cannot satisfy the wait for a new one.
    const qsizetype configsBefore = app.service().requests(QStringLiteral("/api/app/config")).size();

    app.click(QStringLiteral("languageRow_RU"));
    // The page stays, and it and the menus read Russian at once.
    const QString russianSettings = tableText(QStringLiteral("ru"), QStringLiteral("settingsTitle"));
    ASSERT_TRUE(app.waitUntil([&]() {
        return app.text(menuItem(MenuEntry::settings), "name") == russianSettings;
    })) << app.text(menuItem(MenuEntry::settings), "name").toStdString();
    EXPECT_EQ(app.location(), QStringLiteral("/language_change"));
    QQuickItem* russianRow = app.find(QStringLiteral("languageRow_RU"));
    ASSERT_NE(russianRow, nullptr);
    EXPECT_TRUE(russianRow->property("rightIconPath").toString().endsWith(QStringLiteral("checkbox.svg")));
    // The configuration is fetched again, in Russian (a language tag's case carries no meaning).
    ASSERT_TRUE(app.waitUntil([&]() {
        const QJsonArray configs = app.service().requests(QStringLiteral("/api/app/config"));
        // The size is compared first: being greater than an earlier count, it is at least 1, so
        // last() is never asked of an empty array. Only the newest request's language is judged.
        return configs.size() > configsBefore
            && app.service().header(configs.last().toObject(), u"accept-language").compare(u"ru", Qt::CaseInsensitive) == 0;
    })) << QJsonDocument(app.service().requests(QStringLiteral("/api/app/config"))).toJson().toStdString();
    app.waitForFrame();
    app.screenshot(QStringLiteral("settings_04_language_ru"));

    app.click(menuItem(MenuEntry::settings));
    ASSERT_NE(app.waitFor(QStringLiteral("settingsView")), nullptr);
    ASSERT_TRUE(app.waitUntil([&]() { return app.text(QStringLiteral("settingsLanguageCode")) == u"RU"; }));
    app.waitForFrame();
    app.screenshot(QStringLiteral("settings_05_page_ru"));
}

TEST(SettingsFlow, AnOpenQuestionIsClosedAfterALanguageChange)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(startOn(app, SidebarEntry::settings, MenuEntry::faq, QStringLiteral("faqBodyView")));
    QQuickItem* first = app.waitFor(QStringLiteral("faqItem_0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("question").toString(), QStringLiteral("Question 1?"));
    // Right after sign-in the catalog may still load the questions again, and the page hides its
    // list meanwhile: a press at that moment reaches nothing, and a user presses again.
    bool opened = false;
    // At most three presses, each given three seconds. The loop stops at the first success, so an
    // open question is not pressed again and closed.
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        first = app.waitFor(QStringLiteral("faqItem_0"));
        ASSERT_NE(first, nullptr);
        app.click(first);
        opened = app.waitUntil([&]() {
            // Looked up by name on each poll, because a reload of the list can replace the item
            // that was pressed.
            QQuickItem* shown = app.find(QStringLiteral("faqItem_0"));
            return shown != nullptr && shown->property("open").toBool();
        }, 3000);
    }
    ASSERT_TRUE(opened);
    first = app.find(QStringLiteral("faqItem_0"));
    ASSERT_NE(first, nullptr);
    // The open property alone does not say that the arrow has turned; the picture is taken once it
    // stands at 180 degrees.
    ASSERT_TRUE(app.waitUntil([&]() {
        QQuickItem* arrow = first->findChild<QQuickItem*>(QStringLiteral("faqArrow"));
        return arrow && arrow->rotation() == 180;
    }));
    app.screenshot(QStringLiteral("faq_01_open_en"));

    app.click(menuItem(MenuEntry::settings));
    app.click(QStringLiteral("settingsLanguageRow"));
    app.click(QStringLiteral("languageRow_RU"));
    // The check mark shows that the choice has been taken before the test leaves the language
    // page.
    ASSERT_TRUE(app.waitUntil([&]() {
        QQuickItem* row = app.find(QStringLiteral("languageRow_RU"));
        return row && row->property("rightIconPath").toString().endsWith(QStringLiteral("checkbox.svg"));
    }));

    app.click(menuItem(MenuEntry::faq));
    ASSERT_NE(app.waitFor(QStringLiteral("faqBodyView")), nullptr);
    // Waits for the Russian text first, so the check of the open state below reads the translated
    // row and not one still in English.
    ASSERT_TRUE(app.waitUntil([&]() {
        QQuickItem* row = app.find(QStringLiteral("faqItem_0"));
        return row && row->property("question").toString() == u"Вопрос 1?";
    }));
    EXPECT_FALSE(app.find(QStringLiteral("faqItem_0"))->property("open").toBool());
    app.click(QStringLiteral("faqItem_1"));
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("faqItem_1"))->property("open").toBool(); }));
    app.waitForFrame();
    app.screenshot(QStringLiteral("faq_02_ru"));
}

TEST(SettingsFlow, ContactCardsOpenTheSiteTheAboutPageAndTheMail)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(startOn(app, SidebarEntry::settings, MenuEntry::contacts, QStringLiteral("contactsScreen")));
    ASSERT_NE(app.waitFor(QStringLiteral("contactWebsite")), nullptr);
    app.screenshot(QStringLiteral("contacts_01_cards"));

    app.click(QStringLiteral("contactWebsite"));
    // Only the scheme is checked, so the site's address can change without breaking the test.
    ASSERT_TRUE(app.waitUntil([&]() { return !launched(app, QStringLiteral("https")).isEmpty(); }));

    app.click(QStringLiteral("contactCompany"));
    ASSERT_NE(app.waitFor(QStringLiteral("aboutUsView")), nullptr);
    EXPECT_EQ(app.location(), QStringLiteral("/about_us"));
    // The selection in the menu follows the page even though a card, and not the menu entry, led
    // there.
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(menuItem(MenuEntry::about))->property("selected").toBool(); }));
    EXPECT_FALSE(app.find(menuItem(MenuEntry::contacts))->property("selected").toBool());
    EXPECT_TRUE(app.text(QStringLiteral("aboutVersion")).startsWith(QStringLiteral("Version ")));
    // The prefix alone is 8 characters long, so a label without a number after it passes the check
    // above and fails here.
    EXPECT_GT(app.text(QStringLiteral("aboutVersion")).size(), QStringLiteral("Version ").size());
    app.waitForFrame();
    app.screenshot(QStringLiteral("contacts_02_about"));

    app.click(QStringLiteral("aboutEmail"));
    ASSERT_TRUE(app.waitUntil([&]() { return !launched(app, QStringLiteral("mailto")).isEmpty(); }));
}

// On the password page: fills the three fields and presses Apply.
void changePassword(AppDriver& app, const QString& current, const QString& next, const QString& repeated)
{
    // Each field's text is replaced, so the function can be called again on the same page over
    // what an earlier attempt left. It does not wait for the outcome; the caller does.
    replaceFieldText(app, QStringLiteral("oldPassword"), current);
    replaceFieldText(app, QStringLiteral("newPassword"), next);
    replaceFieldText(app, QStringLiteral("confirmNewPassword"), repeated);
    app.click(QStringLiteral("recoveryPasswordApply"));
}

TEST(AccountFlow, PasswordChangeRefusesThenSucceedsAndTheNewPasswordSignsIn)
{
    const QString user = QStringLiteral("changer@tavix.test");
    const QString oldPassword = QStringLiteral("first-pass-1");
    const QString newPassword = QStringLiteral("second-pass-2");
    AppDriver app;
    // The test makes its own account, because it changes the password and must know the old one. A
    // status other than 201 stops it before the program starts.
    ASSERT_EQ(app.service()
                  .call("POST", QStringLiteral("/control/users"),
                        QJsonObject{{QStringLiteral("username"), user}, {QStringLiteral("password"), oldPassword}})
                  .status,
              201);
    app.start();
    ASSERT_NO_FATAL_FAILURE(passFirstRun(app));
    ASSERT_NO_FATAL_FAILURE(signIn(app, user, oldPassword));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    ASSERT_NO_FATAL_FAILURE(waitForHomeContent(app));
    ASSERT_NO_FATAL_FAILURE(openFromSidebar(app, SidebarEntry::personalSettings, MenuEntry::account, QStringLiteral("accountView")));
    ASSERT_TRUE(app.waitUntil([&]() { return app.text(QStringLiteral("accountLogin")) == user; }));
    app.screenshot(QStringLiteral("account_01_page"));

    app.click(QStringLiteral("accountChangePassword"));
    ASSERT_NE(app.waitFor(QStringLiteral("recoveryPasswordView")), nullptr);
    app.screenshot(QStringLiteral("account_02_password_page"));

    // A wrong current password: the service refuses, the typed values stay.
    ASSERT_NO_FATAL_FAILURE(changePassword(app, QStringLiteral("not-the-one"), newPassword, newPassword));
    EXPECT_TRUE(waitForSnackBar(app, tableText(QStringLiteral("en"), QStringLiteral("errorOldpassword"))));
    EXPECT_EQ(app.text(QStringLiteral("newPassword")), newPassword);
    app.screenshot(QStringLiteral("account_03_wrong_current"));

    // The two new passwords differ: both fields say so, nothing is sent.
    ASSERT_NO_FATAL_FAILURE(changePassword(app, oldPassword, newPassword, QStringLiteral("other-pass-3")));
    const QString mismatch = tableText(QStringLiteral("en"), QStringLiteral("passwordsNotEquals"));
    // Only the first field is waited for. The second is read right after, which also requires both
    // errors to appear together.
    ASSERT_TRUE(app.waitUntil([&]() { return fieldError(app, QStringLiteral("newPassword")) == mismatch; }));
    EXPECT_EQ(fieldError(app, QStringLiteral("confirmNewPassword")), mismatch);
    app.waitForFrame();
    app.screenshot(QStringLiteral("account_04_mismatch"));
    // Taken after the refused attempts, so their requests belong to the base. If the base is 1,
    // the check after the successful change wants 2: exactly one more request.
    const int patches = patchRequests(app);

    ASSERT_NO_FATAL_FAILURE(changePassword(app, oldPassword, newPassword, newPassword));
    EXPECT_TRUE(waitForSnackBar(app, tableText(QStringLiteral("en"), QStringLiteral("passwordChanged"))));
    EXPECT_EQ(app.text(QStringLiteral("oldPassword")), QString());
    EXPECT_EQ(app.location(), QStringLiteral("/recovery_password"));
    app.screenshot(QStringLiteral("account_05_changed"));
    EXPECT_EQ(patchRequests(app), patches + 1);

    ASSERT_NO_FATAL_FAILURE(openMenuEntry(app, SidebarEntry::personalSettings, MenuEntry::exit));
    QQuickItem* overlay = app.waitFor(QStringLiteral("logoutOverlay"));
    ASSERT_NE(overlay, nullptr);
    // Several dialogs name their button alertConfirm, so it is looked up inside this overlay and
    // not in the whole window.
    app.click(overlay->findChild<QQuickItem*>(QStringLiteral("alertConfirm")));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authPage")), nullptr);
    // The snack bar only reports the change; signing in again shows that the service now accepts
    // the new password.
    ASSERT_NO_FATAL_FAILURE(signIn(app, user, newPassword));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
}

TEST(AccountFlow, DeletionIsAskedCancelledThenConfirmedAndEndsInTheSignIn)
{
    AppDriver app;
    ASSERT_NO_FATAL_FAILURE(startOn(app, SidebarEntry::personalSettings, MenuEntry::account, QStringLiteral("accountView")));

    app.click(QStringLiteral("accountDelete"));
    QQuickItem* ask = app.waitFor(QStringLiteral("deleteAccountOverlay"));
    ASSERT_NE(ask, nullptr);
    // The overlay can exist while hidden, so finding it is not enough: visibility is what tells
    // whether the question is being asked.
    ASSERT_TRUE(app.waitUntil([&]() { return ask->isVisible(); }));
    app.screenshot(QStringLiteral("account_06_delete_asked"));
    app.click(ask->findChild<QQuickItem*>(QStringLiteral("alertCancel")));
    ASSERT_TRUE(app.waitUntil([&]() { return !ask->isVisible(); }));
    EXPECT_EQ(app.location(), QStringLiteral("/account"));

    app.click(QStringLiteral("accountDelete"));
    // The same item is used again: Cancel hides the overlay, and the second press on delete shows
    // it once more.
    ASSERT_TRUE(app.waitUntil([&]() { return ask->isVisible(); }));
    app.click(ask->findChild<QQuickItem*>(QStringLiteral("alertConfirm")));
    QQuickItem* sent = app.waitFor(QStringLiteral("deletionMailOverlay"));
    ASSERT_NE(sent, nullptr);
    ASSERT_TRUE(app.waitUntil([&]() { return sent->isVisible(); }));
    ASSERT_TRUE(app.waitUntil([&]() {
        return app.service().mails().size() > 0;
    }));
    // Looks for one removal mail among all the mails, so others the service may have sent do not
    // matter.
    bool removal = false;
    for (const QJsonValue& mail : app.service().mails()) {
        removal = removal || mail.toObject().value(QStringLiteral("kind")).toString() == u"remove";
    }
    EXPECT_TRUE(removal);
    app.waitForFrame();
    app.screenshot(QStringLiteral("account_07_email_sent"));

    // The account page is left only through this confirmation, which ends in the sign-in page.
    app.click(sent->findChild<QQuickItem*>(QStringLiteral("alertConfirm")));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authPage")), nullptr);
}

}  // namespace
