// Registration, password reset and the keyboard on the sign-in pages, driven end to end.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using tavix::e2e::waitForSnackBar;

const QString fieldIsEmpty = QStringLiteral("Field is empty");
const QString checkYourEmail = QStringLiteral("Check your email");
const QString passwordsDiffer = QStringLiteral("Passwords don't match");

QString errorOf(AppDriver& app, const QString& field)
{
    const QQuickItem* item = app.find(field);
    return item ? item->property("errorText").toString() : QStringLiteral("<no field %1>").arg(field);
}

QString textOf(AppDriver& app, const QString& field)
{
    return app.text(field);
}

// The field's error texts, in the order given.
QStringList errorsOf(AppDriver& app, const QStringList& fields)
{
    QStringList errors;
    for (const QString& field : fields) {
        errors << errorOf(app, field);
    }
    return errors;
}

// The registration requests the service received, oldest first.
QJsonArray registrationRequests(AppDriver& app)
{
    return app.service().requests(QStringLiteral("/api/account"));
}

// Tab from the focused item visits these items in this order.
void expectTabOrder(AppDriver& app, const QStringList& order)
{
    for (const QString& name : order) {
        app.pressKey(Qt::Key_Tab);
        EXPECT_TRUE(app.hasFocus(name)) << "Tab should reach " << name.toStdString();
    }
}

// Fully open: only then does a tap on the header close it, and the whole field takes clicks.
bool referralSectionOpens(AppDriver& app)
{
    return app.waitUntil([&]() {
        const QQuickItem* code = app.find(QStringLiteral("registrationRefCode"));
        return code != nullptr && app.find(QStringLiteral("refCodeContent"))->height() == 15 + code->height();
    });
}

TEST(RegistrationFlow, TypedWithTheKeyboardCorrectedApprovedAndSignedIn)
{
    const QString taken = QStringLiteral("taken@mail.com");
    const QString email = QStringLiteral("new.user@mail.com");
    const QString password = QStringLiteral("secret-pass-1");
    AppDriver app;
    app.service().call("POST", QStringLiteral("/control/users"),
                          QJsonObject{{QStringLiteral("username"), taken}, {QStringLiteral("password"), QStringLiteral("other-pass-1")}});
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::passFirstRun(app));
    app.screenshot(QStringLiteral("registration_01_sign_in"));

    // Sign-in: Tab follows the fields, the main button, then the links; Enter takes a link.
    app.click(QStringLiteral("authEmail"));
    expectTabOrder(app, {QStringLiteral("authPassword"), QStringLiteral("authSignIn"), QStringLiteral("authToRegistration")});
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/registration")));
    ASSERT_NE(app.waitFor(QStringLiteral("registrationPage")), nullptr);

    const QStringList fields{QStringLiteral("registrationEmail"), QStringLiteral("registrationPassword"),
                             QStringLiteral("registrationRepeatPassword")};
    tavix::e2e::clickIntoField(app, fields[0]);
    expectTabOrder(app, {fields[1], fields[2], QStringLiteral("refCodeHeader"), QStringLiteral("registrationSignUp"),
                         QStringLiteral("registrationToSignIn")});
    app.screenshot(QStringLiteral("registration_02_page"));

    // Nothing typed: every field says so and nothing is sent.
    app.pressKey(Qt::Key_Backtab);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("registrationSignUp")));
    app.pressKey(Qt::Key_Space);
    ASSERT_TRUE(app.waitUntil([&]() { return errorOf(app, fields[0]) == fieldIsEmpty; }));
    EXPECT_EQ(errorsOf(app, fields), (QStringList{fieldIsEmpty, fieldIsEmpty, fieldIsEmpty}));
    app.screenshot(QStringLiteral("registration_03_empty_fields"));

    // A click into a field clears its error at once, and only its own.
    tavix::e2e::clickIntoField(app, fields[0]);
    EXPECT_EQ(errorsOf(app, fields), (QStringList{QString(), fieldIsEmpty, fieldIsEmpty}));
    app.typeText(QStringLiteral("taken@mail"));
    // Into the password field: both password errors go.
    app.pressKey(Qt::Key_Tab);
    EXPECT_EQ(errorsOf(app, fields), (QStringList{QString(), QString(), QString()}));
    app.typeText(password);
    app.pressKey(Qt::Key_Tab);
    app.typeText(QStringLiteral("secret-pass-2"));
    // Enter in a field only gives up the focus: nothing is sent.
    app.pressKey(Qt::Key_Return);
    EXPECT_FALSE(app.hasFocus(fields[2]));
    EXPECT_EQ(errorsOf(app, fields), (QStringList{QString(), QString(), QString()}));
    app.click(QStringLiteral("registrationSignUp"));
    ASSERT_TRUE(app.waitUntil([&]() { return errorOf(app, fields[0]) == checkYourEmail; }));
    EXPECT_EQ(errorsOf(app, fields), (QStringList{checkYourEmail, passwordsDiffer, passwordsDiffer}));
    EXPECT_TRUE(registrationRequests(app).isEmpty());
    app.screenshot(QStringLiteral("registration_04_bad_email_and_passwords"));

    // Corrected to an address that has an account: the service refuses, every field keeps its text.
    tavix::e2e::clickIntoField(app, fields[0]);
    app.pressKey(Qt::Key_End);
    app.typeText(QStringLiteral(".com"));
    tavix::e2e::replaceFieldText(app, fields[2], password);
    EXPECT_EQ(errorsOf(app, fields), (QStringList{QString(), QString(), QString()}));
    app.click(QStringLiteral("registrationSignUp"));
    EXPECT_TRUE(waitForSnackBar(app, QStringLiteral("A user with this username already exists.")));
    app.screenshot(QStringLiteral("registration_05_user_exists"));
    EXPECT_EQ(textOf(app, fields[0]), taken);
    EXPECT_EQ(textOf(app, fields[1]), password);
    EXPECT_EQ(textOf(app, fields[2]), password);

    // A new address and a referral code that no account has; the code goes with the request also
    // when its section is closed again.
    tavix::e2e::replaceFieldText(app, fields[0], email);
    app.pressKey(Qt::Key_Tab);
    app.pressKey(Qt::Key_Tab);
    app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("refCodeHeader")));
    app.pressKey(Qt::Key_Space);
    ASSERT_TRUE(referralSectionOpens(app));
    app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("registrationRefCode")));
    app.typeText(QStringLiteral("NOPE-123"));
    app.screenshot(QStringLiteral("registration_06_referral_code"));
    app.pressKey(Qt::Key_Backtab);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("refCodeHeader")));
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("refCodeContent"))->height() == 0; }));
    app.click(QStringLiteral("registrationSignUp"));
    EXPECT_TRUE(waitForSnackBar(app, QStringLiteral("The referral code is invalid. Please check the code and try again.")));
    app.screenshot(QStringLiteral("registration_07_bad_referral_code"));

    // Without the code the account is made: the dialog asks to check the mail.
    app.click(QStringLiteral("refCodeHeader"));
    ASSERT_TRUE(referralSectionOpens(app));
    tavix::e2e::replaceFieldText(app, QStringLiteral("registrationRefCode"), QString());
    app.click(QStringLiteral("registrationSignUp"));
    ASSERT_NE(app.waitFor(QStringLiteral("alertTitle")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("alertTitle")), QStringLiteral("Check your email!"));
    EXPECT_EQ(app.text(QStringLiteral("alertMessage")),
              QStringLiteral("A confirmation link has been sent to your email. Check Spam if not received"));
    app.screenshot(QStringLiteral("registration_08_check_your_email"));
    const QJsonArray sent = registrationRequests(app);
    ASSERT_EQ(sent.size(), 3);
    const auto body = [&sent](int i) { return sent[i].toObject().value(QStringLiteral("body")).toObject(); };
    EXPECT_EQ(body(0).value(QStringLiteral("username")).toString(), taken);
    EXPECT_EQ(body(1).value(QStringLiteral("invite_link")).toString(), QStringLiteral("NOPE-123"));
    EXPECT_EQ(body(2).value(QStringLiteral("username")).toString(), email);
    EXPECT_FALSE(body(2).contains(QStringLiteral("invite_link")));

    // Ok leads back to sign-in with the address still typed.
    app.click(QStringLiteral("alertConfirm"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    ASSERT_NE(app.waitFor(QStringLiteral("authPage")), nullptr);
    EXPECT_EQ(textOf(app, QStringLiteral("authEmail")), email);
    app.screenshot(QStringLiteral("registration_09_back_to_sign_in"));

    // The approval link of the mail, opened in a browser.
    QString link;
    for (const QJsonValue& mail : app.service().mails()) {
        if (mail[QStringLiteral("username")].toString() == email && mail[QStringLiteral("kind")].toString() == u"approve") {
            link = mail[QStringLiteral("link")].toString();
        }
    }
    ASSERT_FALSE(link.isEmpty()) << QJsonDocument(app.service().mails()).toJson().toStdString();
    EXPECT_EQ(app.service().get(QUrl(link)).status, 200);

    // Sign in with the new account: the main shell.
    tavix::e2e::signIn(app, email, password);
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    EXPECT_NE(app.waitFor(QStringLiteral("mainFlow")), nullptr);
    app.screenshot(QStringLiteral("registration_10_signed_in"));
}

// The seconds of a running countdown's label, or -1 when the label shows no countdown.
int countdownSeconds(AppDriver& app)
{
    static const QRegularExpression label(QStringLiteral("^Send again in (\\d+) sec$"));
    const QRegularExpressionMatch match = label.match(app.text(QStringLiteral("forgotPasswordReset"), "title"));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(ResetFlow, WhitespaceDroppedRequestSentCountdownHoldsTheButtonUntilTheAddressChanges)
{
    const QString email = QStringLiteral("reset.user@mail.com");
    const QString resetPath = QStringLiteral("/api/auth/reset_password");
    AppDriver app;
    app.service().call("POST", QStringLiteral("/control/users"),
                          QJsonObject{{QStringLiteral("username"), email}, {QStringLiteral("password"), QStringLiteral("old-pass-123")}});
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::passFirstRun(app));
    app.click(QStringLiteral("authToReset"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/forgot_password")));
    ASSERT_NE(app.waitFor(QStringLiteral("forgotPasswordPage")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("forgotPasswordReset"), "title"), QStringLiteral("Reset password"));
    app.screenshot(QStringLiteral("reset_01_page"));

    // Blanks and line breaks never reach the field, typed or pasted.
    tavix::e2e::clickIntoField(app, QStringLiteral("forgotPasswordEmail"));
    app.typeText(QStringLiteral("reset .user@ mail.com "));
    EXPECT_EQ(textOf(app, QStringLiteral("forgotPasswordEmail")), email);
    app.pressKey(Qt::Key_A, Qt::ControlModifier);
    app.paste(QStringLiteral(" reset.user@\nmail .com\r\n"));
    EXPECT_EQ(textOf(app, QStringLiteral("forgotPasswordEmail")), email);

    // Tab to the button, Enter: the request goes out, the dialog confirms, the countdown runs.
    app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("forgotPasswordReset")));
    app.pressKey(Qt::Key_Return);
    ASSERT_NE(app.waitFor(QStringLiteral("alertTitle")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("alertTitle")), QStringLiteral("Check your email!"));
    EXPECT_EQ(app.text(QStringLiteral("alertMessage")),
              QStringLiteral("A password recovery link has been sent to the email address you specified."));
    const int shown = countdownSeconds(app);
    EXPECT_GE(shown, 55);
    EXPECT_LE(shown, 59);
    app.screenshot(QStringLiteral("reset_02_check_your_email"));
    app.click(QStringLiteral("alertConfirm"));
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("alertTitle")) == nullptr; }));

    const QJsonArray sent = app.service().requests(resetPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("body")).toObject().value(QStringLiteral("username")).toString(), email);
    bool mailed = false;
    for (const QJsonValue& mail : app.service().mails()) {
        mailed |= mail[QStringLiteral("username")].toString() == email && mail[QStringLiteral("kind")].toString() == u"reset";
    }
    EXPECT_TRUE(mailed);

    // The countdown ticks; meanwhile the button takes no tap and shows the not-allowed cursor.
    const int before = countdownSeconds(app);
    ASSERT_TRUE(app.waitUntil([&]() { return countdownSeconds(app) < before; }, 5'000));
    EXPECT_GT(countdownSeconds(app), 0);
    QQuickItem* button = app.find(QStringLiteral("forgotPasswordReset"));
    EXPECT_EQ(app.cursorOver(button), Qt::ForbiddenCursor);
    app.click(button);
    EXPECT_EQ(app.service().requests(resetPath).size(), 1);
    app.screenshot(QStringLiteral("reset_03_countdown"));

    // To registration and back: the countdown still runs.
    app.click(QStringLiteral("forgotPasswordToRegistration"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/registration")));
    app.click(QStringLiteral("registrationToSignIn"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    app.click(QStringLiteral("authToReset"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/forgot_password")));
    ASSERT_NE(app.waitFor(QStringLiteral("forgotPasswordPage")), nullptr);
    EXPECT_GT(countdownSeconds(app), 0);

    // A typed change of the address stops the countdown: the first label, enabled again.
    tavix::e2e::clickIntoField(app, QStringLiteral("forgotPasswordEmail"));
    app.pressKey(Qt::Key_End);
    app.typeText(QStringLiteral("x"));
    EXPECT_EQ(app.text(QStringLiteral("forgotPasswordReset"), "title"), QStringLiteral("Reset password"));
    app.pressKey(Qt::Key_Backspace);
    EXPECT_EQ(textOf(app, QStringLiteral("forgotPasswordEmail")), email);
    button = app.find(QStringLiteral("forgotPasswordReset"));
    EXPECT_NE(app.cursorOver(button), Qt::ForbiddenCursor);
    app.screenshot(QStringLiteral("reset_04_count_stopped"));

    // The notice after a reset is shown for the extra true only; its sign-in link leads to "/auth".
    const QString resetNotice = QStringLiteral("Password recovery link sent");
    app.go(QStringLiteral("/mail_confirmation"), QStringLiteral("true"));
    ASSERT_NE(app.waitFor(QStringLiteral("mailConfirmationPage")), nullptr);
    EXPECT_NE(app.text(QStringLiteral("mailConfirmationMessage")), resetNotice);
    app.screenshot(QStringLiteral("reset_05_mail_confirmation_registration_variant"));
    // Its check button takes a tap at once: the sign-in with what the fields hold (the password was
    // emptied on the way to the reset page) is refused with the snack bar.
    app.click(QStringLiteral("mailConfirmationCheck"));
    EXPECT_TRUE(waitForSnackBar(app, QStringLiteral("Incorrect username or password.")));
    app.go(QStringLiteral("/mail_confirmation"), true);
    ASSERT_TRUE(app.waitUntil([&]() { return app.text(QStringLiteral("mailConfirmationMessage")) == resetNotice; }));
    EXPECT_EQ(app.find(QStringLiteral("mailConfirmationCheck")), nullptr);
    app.screenshot(QStringLiteral("reset_06_mail_confirmation_reset_variant"));
    app.click(QStringLiteral("mailConfirmationToSignIn"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/auth")));
    EXPECT_EQ(textOf(app, QStringLiteral("authEmail")), email);
}

TEST(KeyboardFlow, EscapeClosesTheSupportDialogAndEnterOrSpaceActOnTheFocusedLinkOrAction)
{
    const QString supportDialogTitle = QStringLiteral("You are being redirected to the website!");
    const QString urlLauncher = QStringLiteral("url_launcher");
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::passFirstRun(app));
    tavix::e2e::clickIntoField(app, QStringLiteral("authEmail"));
    expectTabOrder(app, {QStringLiteral("authPassword"), QStringLiteral("authSignIn"), QStringLiteral("authToRegistration"),
                         QStringLiteral("authToReset"), QStringLiteral("chat_support_link")});

    const auto dialogShown = [&]() {
        return app.waitUntil([&]() { return app.text(QStringLiteral("alertTitle")) == supportDialogTitle; });
    };
    const auto dialogGone = [&]() {
        return app.waitUntil([&]() { return app.find(QStringLiteral("dialogFrame")) == nullptr; });
    };

    // Space on the link opens the dialog with its first action focused; Escape closes it and the
    // focus returns to the link.
    app.pressKey(Qt::Key_Space);
    ASSERT_TRUE(dialogShown());
    EXPECT_TRUE(app.hasFocus(QStringLiteral("alertConfirm")));
    app.screenshot(QStringLiteral("keyboard_01_support_dialog"));
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(dialogGone());
    EXPECT_TRUE(app.hasFocus(QStringLiteral("chat_support_link")));

    // Enter opens it again; Tab stays among its actions; Space on Cancel closes it.
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(dialogShown());
    app.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(app.hasFocus(QStringLiteral("alertCancel")));
    app.screenshot(QStringLiteral("keyboard_02_cancel_focused"));
    app.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(app.waitUntil([&]() { return app.hasFocus(QStringLiteral("alertConfirm")); }));
    app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("alertCancel")));
    app.pressKey(Qt::Key_Space);
    ASSERT_TRUE(dialogGone());

    // A tap outside closes it as well.
    app.click(QStringLiteral("chat_support_link"));
    ASSERT_TRUE(dialogShown());
    app.click(app.find(QStringLiteral("dialogBarrier")), QPointF(20, 20));
    ASSERT_TRUE(dialogGone());
    EXPECT_FALSE(app.methods(urlLauncher).contains(QStringLiteral("launch")));

    // Enter on the focused Ok opens the web site.
    app.click(QStringLiteral("chat_support_link"));
    ASSERT_TRUE(dialogShown());
    ASSERT_TRUE(app.hasFocus(QStringLiteral("alertConfirm")));
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(dialogGone());
    ASSERT_TRUE(app.waitUntil([&]() { return app.methods(urlLauncher).contains(QStringLiteral("launch")); }));
    EXPECT_EQ(app.location(), QStringLiteral("/auth"));

    // Enter on the focused main button acts on it: empty fields get their errors.
    tavix::e2e::clickIntoField(app, QStringLiteral("authPassword"));
    app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(app.hasFocus(QStringLiteral("authSignIn")));
    app.pressKey(Qt::Key_Enter);
    EXPECT_TRUE(app.waitUntil([&]() { return errorOf(app, QStringLiteral("authEmail")) == fieldIsEmpty; }));
    EXPECT_EQ(errorOf(app, QStringLiteral("authPassword")), fieldIsEmpty);
    app.screenshot(QStringLiteral("keyboard_03_sign_in_by_enter"));
}

}  // namespace
