// A new user's way from the first start to the main shell, driven end to end.
#include "shared/testing/support/qt_printers.h"
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using tavix::e2e::AppDriver;
using tavix::e2e::waitForSnackBar;

// What the first-run pages show in one language.
struct FirstRunTexts {
    QString language;
    QString welcome;
    QString termsLink;
    QString privacyLink;
    QString termsHeading;
    QString privacyHeading;
    QString termsBody;   // a piece of the catalog's document
    QString privacyBody;
    QString notificationsTitle;
    QString signInTitle;
};

FirstRunTexts englishTexts()
{
    return {QStringLiteral("en"),           QStringLiteral("Welcome!"),       QStringLiteral("Terms of Use"),
            QStringLiteral("Privacy Policy"), QStringLiteral("Terms of Use"), QStringLiteral("Privacy Policy"),
            QStringLiteral("Terms of use"), QStringLiteral("Privacy policy"), QStringLiteral("Enable notifications"),
            QStringLiteral("Authorization")};
}

FirstRunTexts russianTexts()
{
    using tavix::e2e::tableText;
    const QString ru = QStringLiteral("ru");
    return {ru,
            tableText(ru, QStringLiteral("welcome")),
            tableText(ru, QStringLiteral("termsOfUse")),
            tableText(ru, QStringLiteral("privacyPolicy")),
            tableText(ru, QStringLiteral("termsOfUse")),
            tableText(ru, QStringLiteral("privacyPolicyTitle")),
            // The catalog's documents: the first translation, whatever the language.
            QStringLiteral("Terms of use"),
            QStringLiteral("Privacy policy"),
            tableText(ru, QStringLiteral("allowPermissionsTitle")),
            tableText(ru, QStringLiteral("auhorisation"))};
}

// The lightest pixel of a fresh frame inside an area of the window.
int lightestIn(AppDriver& app, const QRectF& area)
{
    const QImage shot = app.frame();
    const QRect pixels = QRectF(area.topLeft() * shot.devicePixelRatio(), area.size() * shot.devicePixelRatio())
                             .toAlignedRect()
                             .intersected(shot.rect());
    int lightest = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            lightest = std::max(lightest, QColor(shot.pixel(x, y)).lightness());
        }
    }
    return lightest;
}

// Links are drawn in the sentence's light colour, readable on the dark page: the lightest pixel
// of a link's first letters.
int linkLightness(AppDriver& app, QQuickItem* sentence, const QString& link)
{
    const std::optional<QPointF> at = app.linkPosition(sentence, link);
    if (!at) {
        ADD_FAILURE() << "no link " << link.toStdString();
        return 0;
    }
    return lightestIn(app, QRectF(sentence->mapToScene(*at), QSizeF(40, 10)));
}

// Opens a document from the greeting, checks its heading and body, and goes back.
void openDocumentAndReturn(AppDriver& app, const QString& link, const QString& heading, const QString& body,
                           const QString& shot)
{
    QQuickItem* sentence = app.waitFor(QStringLiteral("greetingSentence"));
    ASSERT_NE(sentence, nullptr);
    ASSERT_TRUE(app.clickLink(sentence, link)) << link.toStdString();
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/agreement")));
    ASSERT_NE(app.waitFor(QStringLiteral("documentsBody")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("documentsTitle")), heading);
    EXPECT_TRUE(app.text(QStringLiteral("documentsBody")).contains(body)) << app.text(QStringLiteral("documentsBody")).toStdString();
    // The bars stand in only while the body is laid out.
    EXPECT_TRUE(app.waitUntil([&app]() { return app.find(QStringLiteral("documentsShimmer")) == nullptr; }));
    app.screenshot(shot);
    app.click(QStringLiteral("documentsBack"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/greeting")));
}

// Splash, greeting with both documents, notification page, and the start-up again up to "/auth".
void walkFirstRun(AppDriver& app, const FirstRunTexts& texts)
{
    const QString prefix = QStringLiteral("onboarding_first_run_%1_").arg(texts.language);
    app.start();
    ASSERT_NE(app.waitFor(QStringLiteral("splashPage")), nullptr);
    // The first page gets drawn, logo and all, not left a black window. (A grab right after the
    // splash gives way to the greeting can come back black once or twice; the next ones do not.)
    EXPECT_TRUE(app.waitUntil([&app]() { return lightestIn(app, QRectF(QPointF(), app.window()->size())) >= 180; }));
    app.screenshot(prefix + QStringLiteral("1_start"));

    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/greeting")));
    ASSERT_NE(app.waitFor(QStringLiteral("greetingScreen")), nullptr);
    ASSERT_TRUE(app.waitForTransitions());
    EXPECT_EQ(app.text(QStringLiteral("greetingTitle")), texts.welcome);
    QQuickItem* sentence = app.find(QStringLiteral("greetingSentence"));
    ASSERT_NE(sentence, nullptr);
    const QString sentenceText = sentence->property("text").toString();
    EXPECT_TRUE(sentenceText.contains(texts.termsLink)) << sentenceText.toStdString();
    EXPECT_TRUE(sentenceText.contains(texts.privacyLink)) << sentenceText.toStdString();
    for (const QString& link : {QStringLiteral("terms"), QStringLiteral("privacy")}) {
        EXPECT_TRUE(app.waitUntil([&]() { return linkLightness(app, sentence, link) >= 180; }))
            << link.toStdString() << " is drawn dark";
    }
    app.screenshot(prefix + QStringLiteral("2_greeting"));

    ASSERT_NO_FATAL_FAILURE(openDocumentAndReturn(app, QStringLiteral("terms"), texts.termsHeading, texts.termsBody,
                                                  prefix + QStringLiteral("3_terms")));
    ASSERT_NO_FATAL_FAILURE(openDocumentAndReturn(app, QStringLiteral("privacy"), texts.privacyHeading,
                                                  texts.privacyBody, prefix + QStringLiteral("4_privacy")));

    app.click(QStringLiteral("greetingAccept"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/notif_permit")));
    ASSERT_NE(app.waitFor(QStringLiteral("notificationsRequestScreen")), nullptr);
    ASSERT_TRUE(app.waitForTransitions());
    EXPECT_EQ(app.text(QStringLiteral("notificationsTitle")), texts.notificationsTitle);
    app.screenshot(prefix + QStringLiteral("5_notifications"));

    // Continuing starts the start-up again on the splash page, which now leads to sign-in.
    app.click(QStringLiteral("notificationsContinue"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/splash")));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authPage")), nullptr);
    ASSERT_TRUE(app.waitForTransitions());
    EXPECT_EQ(app.text(QStringLiteral("authTitle")), texts.signInTitle);
    app.screenshot(prefix + QStringLiteral("6_sign_in"));
}

TEST(OnboardingFlow, FirstRunLeadsThroughGreetingDocumentsAndNotificationsToSignIn)
{
    AppDriver app;
    walkFirstRun(app, englishTexts());
}

TEST(OnboardingFlow, FirstRunInRussianFollowsTheSystemLanguage)
{
    // The program follows the system's language when the user chose none. Qt reads it once per
    // process, so this flow's ctest entry starts the process in Russian.
    if (QLocale::system().language() != QLocale::Russian) {
        GTEST_SKIP() << "needs a Russian system language (LANG=ru_RU.UTF-8), as its ctest entry sets";
    }
    AppDriver app;
    walkFirstRun(app, russianTexts());
}

QString demoUser()
{
    return QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
}

QString demoPassword()
{
    return QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);
}

QQuickItem* inputOf(AppDriver& app, const QString& field)
{
    QQuickItem* item = app.find(field);
    return item ? item->property("inputItem").value<QQuickItem*>() : nullptr;
}

qsizetype loginRequests(AppDriver& app)
{
    return app.service().requests(QStringLiteral("/api/auth/login")).size();
}

TEST(OnboardingFlow, DemoAccountSignsInToTheMainShell)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::passFirstRun(app));

    // Typed with the keyboard: Tab leads to the password, Enter there only drops the focus.
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::replaceFieldText(app, QStringLiteral("authEmail"), demoUser()));
    app.pressKey(Qt::Key_Tab);
    QQuickItem* password = inputOf(app, QStringLiteral("authPassword"));
    ASSERT_NE(password, nullptr);
    ASSERT_TRUE(password->hasActiveFocus());
    app.typeText(demoPassword());
    EXPECT_EQ(password->property("text").toString(), demoPassword());
    // Obscured from the start: the field shows only the password character.
    const QString shown = password->property("displayText").toString();
    EXPECT_EQ(shown, QString(demoPassword().size(), QChar(0x2981))) << shown.toStdString();
    const qsizetype loginsBefore = loginRequests(app);
    app.pressKey(Qt::Key_Return);
    EXPECT_TRUE(app.waitUntil([password]() { return !password->hasActiveFocus(); }));
    EXPECT_EQ(app.location(), QStringLiteral("/auth"));
    EXPECT_EQ(loginRequests(app), loginsBefore) << "Enter in a field sent the form";
    app.screenshot(QStringLiteral("onboarding_demo_1_typed"));

    app.click(QStringLiteral("authSignIn"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    ASSERT_NE(app.waitFor(QStringLiteral("mainFlow")), nullptr);
    EXPECT_EQ(app.find(QStringLiteral("authPage")), nullptr);
    EXPECT_EQ(loginRequests(app), loginsBefore + 1);
    app.screenshot(QStringLiteral("onboarding_demo_2_main_shell"));
}

TEST(OnboardingFlow, RefusedSignInsKeepTheFormAndSayWhy)
{
    AppDriver app;
    // Not yet confirmed by its mail link, and locked by the service.
    for (const auto& [name, approved, locked] : {std::tuple{"pending@tavix.test", false, false},
                                                 std::tuple{"locked@tavix.test", true, true}}) {
        app.service().call("POST", QStringLiteral("/control/users"),
                              QJsonObject{{QStringLiteral("username"), QString::fromLatin1(name)},
                               {QStringLiteral("password"), demoPassword()},
                               {QStringLiteral("approved"), approved},
                               {QStringLiteral("locked"), locked}});
    }
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::passFirstRun(app));

    // A wrong password, sent from the keyboard: Tab to the button, Space.
    const QString wrong = QStringLiteral("not-the-password-1");
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::replaceFieldText(app, QStringLiteral("authEmail"), demoUser()));
    app.pressKey(Qt::Key_Tab);
    app.typeText(wrong);
    app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("authSignIn"))) << "Tab from the password did not reach the sign-in button";
    app.pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitForSnackBar(app, QStringLiteral("Incorrect username or password.")));
    EXPECT_EQ(app.location(), QStringLiteral("/auth"));
    EXPECT_EQ(app.text(QStringLiteral("authEmail")), demoUser());
    EXPECT_EQ(app.text(QStringLiteral("authPassword")), wrong);
    app.screenshot(QStringLiteral("onboarding_refused_1_wrong_password"));
    // Tab goes on in the visual order: the two links below the button.
    for (const QString& next : {QStringLiteral("authToRegistration"), QStringLiteral("authToReset")}) {
        app.pressKey(Qt::Key_Tab);
        EXPECT_TRUE(app.hasFocus(next)) << next.toStdString();
    }

    // Not approved: the notice, whose Ok leaves the user on the page with the form.
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::signIn(app, QStringLiteral("pending@tavix.test"), demoPassword()));
    QQuickItem* title = app.waitFor(QStringLiteral("alertTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Account not activated"));
    EXPECT_EQ(app.text(QStringLiteral("alertMessage")), QStringLiteral("Follow the link in the email to use the app."));
    app.screenshot(QStringLiteral("onboarding_refused_2_not_approved"));
    app.click(QStringLiteral("alertConfirm"));
    EXPECT_TRUE(app.waitUntil([&app]() { return app.find(QStringLiteral("alertTitle")) == nullptr; }));
    EXPECT_EQ(app.location(), QStringLiteral("/auth"));
    EXPECT_EQ(app.text(QStringLiteral("authEmail")), QStringLiteral("pending@tavix.test"));
    EXPECT_EQ(app.text(QStringLiteral("authPassword")), demoPassword());

    // Locked: the service's reason as the snack bar.
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::signIn(app, QStringLiteral("locked@tavix.test"), demoPassword()));
    ASSERT_TRUE(waitForSnackBar(app, QStringLiteral("Your account has been locked. Please contact support.")));
    EXPECT_EQ(app.location(), QStringLiteral("/auth"));
    EXPECT_EQ(app.text(QStringLiteral("authPassword")), demoPassword());
    app.screenshot(QStringLiteral("onboarding_refused_3_locked"));

    // A failure the program has no text for gets the sign-in fallback; the next try goes through.
    app.service().addFault({{QStringLiteral("method"), QStringLiteral("POST")},
                            {QStringLiteral("path"), QStringLiteral("/api/auth/login")},
                            {QStringLiteral("status"), 500},
                            {QStringLiteral("times"), 1}});
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::signIn(app, demoUser(), demoPassword()));
    ASSERT_TRUE(waitForSnackBar(app, QStringLiteral("Unable to sign in. Check the entered information and try again.")));
    EXPECT_EQ(app.location(), QStringLiteral("/auth"));
    app.screenshot(QStringLiteral("onboarding_refused_4_service_failure"));
    app.click(QStringLiteral("authSignIn"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
}

// After the first-run pages the start-up checks the internet; offline the splash page keeps the
// user with the message and the retry.
void reachOfflineSplash(AppDriver& app, const QString& shot)
{
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/greeting")));
    app.click(QStringLiteral("greetingAccept"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/notif_permit")));
    app.click(QStringLiteral("notificationsContinue"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/splash")));
    QQuickItem* message = app.waitFor(QStringLiteral("error_screen_message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("Check your internet connection and try again later"));
    EXPECT_EQ(app.find(QStringLiteral("error_screen_retry"))->property("title").toString(), QStringLiteral("Update"));
    app.screenshot(shot);
}

TEST(OnboardingFlow, OfflineStartOffersRetryWhichGoesOnOnceOnline)
{
    AppDriver app;
    app.setAnswer(QStringLiteral("connectivity"), QStringLiteral("check"), QStringList{QStringLiteral("none")});
    app.start();
    ASSERT_NO_FATAL_FAILURE(reachOfflineSplash(app, QStringLiteral("onboarding_offline_1_no_connection")));

    // Still offline: the retry checks and shows the message again.
    const auto checks = [&app]() { return app.methods(QStringLiteral("connectivity")).count(QStringLiteral("check")); };
    const qsizetype checksBefore = checks();
    app.click(QStringLiteral("error_screen_retry"));
    ASSERT_TRUE(app.waitUntil([&]() { return checks() > checksBefore; }));
    ASSERT_NE(app.waitFor(QStringLiteral("error_screen_retry")), nullptr);
    EXPECT_EQ(app.location(), QStringLiteral("/splash"));

    app.setAnswer(QStringLiteral("connectivity"), QStringLiteral("check"), QStringList{QStringLiteral("wifi")});
    app.click(QStringLiteral("error_screen_retry"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authPage")), nullptr);
    app.screenshot(QStringLiteral("onboarding_offline_2_online_again"));
}

TEST(OnboardingFlow, UnresolvableProbeHostCountsAsOffline)
{
    AppDriver app;
    // Connected, but the name the check resolves does not resolve.
    qputenv("TAVIX_INTERNET_PROBE_HOST", "tavix-probe.invalid");
    app.start();
    ASSERT_NO_FATAL_FAILURE(reachOfflineSplash(app, QStringLiteral("onboarding_offline_3_probe_fails")));
    EXPECT_EQ(app.find(QStringLiteral("authPage")), nullptr);
}

}  // namespace
