// A new user's way from the first start to the main shell, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QColor>
#include <QLocale>
#include <QQuickItem>
#include "shared/testing/support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;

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

// The brightest pixel of a link's first letters in the window: links are drawn in the sentence's
// light colour, readable on the dark page.
int linkLightness(AppDriver& app, QQuickItem* sentence, const QString& link)
{
    const std::optional<QPointF> at = app.linkPosition(sentence, link);
    if (!at) {
        ADD_FAILURE() << "no link " << link.toStdString();
        return 0;
    }
    const QImage shot = app.frame();
    const qreal scale = shot.devicePixelRatio();
    const QPointF corner = sentence->mapToScene(*at);
    int lightest = 0;
    for (int y = int(corner.y() * scale); y < int((corner.y() + 10) * scale) && y < shot.height(); ++y) {
        for (int x = int(corner.x() * scale); x < int((corner.x() + 40) * scale) && x < shot.width(); ++x) {
            lightest = std::max(lightest, QColor(shot.pixel(x, y)).lightness());
        }
    }
    return lightest;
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
    EXPECT_EQ(app.find(QStringLiteral("documentsShimmer")), nullptr);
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
    app.screenshot(prefix + QStringLiteral("1_splash"));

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
        EXPECT_GE(linkLightness(app, sentence, link), 180) << link.toStdString() << " is drawn dark";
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

TEST(OnboardingFlow, DemoAccountSignsInToTheMainShell)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::signInWithDemoAccount(app));
    app.screenshot(QStringLiteral("onboarding_demo_main_shell"));
}

}  // namespace
