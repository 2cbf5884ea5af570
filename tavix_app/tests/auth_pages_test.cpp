/*
 * Drives the sign-in, registration, password reset and mail confirmation pages as real QML in a
 * window, with clicks and key presses, and reads the outcome from item properties, the store and
 * the router. The fixture builds a real AuthStore and AuthService over a mocked repository and
 * offers the store to the pages through a RouteScope. A test first calls show(), which puts one
 * page inside the shell frame, and then uses the name-based helpers on it. Countdown time comes
 * from the fake timers, while QML animations need the real event loop.
 */
#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/auth/auth_support_link.h"
#include "tavix_app/app/logic/auth_service.h"
#include "tavix_app/app/logic/auth_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/route_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/page_test_support.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::ReturnTask;
using ::testing::_;
using ::testing::NiceMock;

namespace {

// One page of the sign-in shell in a window of the host's size, over a real AuthStore whose
// account service answers from a mock.
class AuthPagesTest : public ::testing::Test {
protected:
    // The order counts: the texts are loaded before the store is built, because it receives the
    // current table, and the router is set on the navigation before the store can ask for a page
    // change. Type registration has to precede the first QML component that imports the module.
    void SetUp() override
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        navigation.setRouter(&router);
        router.go(QStringLiteral("/auth"));
        store = std::make_unique<AuthStore>(service, main.service, navigation, timers, AppLocalizations::of());
        // The link opener is replaced by a task that reports success, so a click on the support
        // link starts no browser.
        support = std::make_unique<AuthSupportLink>(
            navigation, [](QUrl) -> QCoro::Task<bool> { co_return true; }, QStringLiteral("https://site.example"));
        // The providers hand out raw pointers. Ownership stays with the fixture, so both objects
        // must outlive any page that has resolved them.
        shell.provide(ScopedProvider{QStringLiteral("authStore"), [this](RouteScope&) { return store.get(); }, {}, false});
        shell.provide(ScopedProvider{QStringLiteral("supportLink"), [this](RouteScope&) { return support.get(); }, {}, false});
        registerQmlModule(engine);
        // The frame gets the same size in show(). Fixed click positions and screenshots rely on
        // this layout.
        window.resize(890, 666);
        window.show();
    }

    // The page goes before the frame that refers to it as its navigator. Settling afterwards lets
    // pending work finish while the language is still loaded.
    void TearDown() override
    {
        page.reset();
        frame.reset();
        settle();
        LocalizationScope::instance().reset();
    }

    void settle() { tavix::testing::settlePage(); }

    // Builds a new frame and a new page on every call, so no item state carries over from an
    // earlier page, while the store and router keep theirs. Returns null when the page cannot be
    // created, which is why callers assert on the result before using the helpers.
    QQuickItem* show(const QString& component, const QVariantMap& parameters = {})
    {
        page.reset();
        frame.reset();
        // Inside the shell's frame, which draws the background.
        QQmlComponent frameComponent(&engine);
        frameComponent.setData("import Tavix\nAuthFlow {}", QUrl(QStringLiteral("qrc:/auth_frame_test.qml")));
        frame.reset(qobject_cast<QQuickItem*>(frameComponent.create()));
        EXPECT_NE(frame, nullptr) << frameComponent.errorString().toStdString();
        frame->setSize({890, 666});
        // Without a visual parent in the window the frame would be neither drawn nor reachable by
        // mouse events.
        frame->setParentItem(window.contentItem());
        QQmlComponent pageComponent(&engine);
        pageComponent.setData(("import Tavix\n" + component + " {}").toUtf8(), QUrl(QStringLiteral("qrc:/auth_page_test.qml")));
        EXPECT_TRUE(pageComponent.isReady()) << pageComponent.errorString().toStdString();
        // Initial properties are in place before the component completes, so bindings that read
        // the shell or the parameters do not first run with empty values.
        page.reset(qobject_cast<QQuickItem*>(pageComponent.createWithInitialProperties(
            {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(&shell)}, {QStringLiteral("parameters"), parameters}})));
        if (page) {
            // Handing the page over as the navigator places it where the shell would normally show
            // its nested pages.
            frame->setProperty("navigator", QVariant::fromValue<QObject*>(page.get()));
        }
        settle();
        return page.get();
    }

    // Looks the item up by objectName below the current page. The helpers use the result without a
    // null check, so show() must have succeeded and the name must exist on that page.
    QQuickItem* item(const QString& name) const { return page->findChild<QQuickItem*>(name); }
    QString text(const QString& name) const { return item(name)->property("text").toString(); }
    // The error shown inside a field.
    QString fieldError(const QString& field) const
    {
        // The error item stays in the tree when there is no error, so its visibility decides, not
        // its text.
        auto* error = item(field)->findChild<QQuickItem*>(QStringLiteral("custom_input_field_error"));
        return error->isVisible() ? error->property("text").toString() : QString();
    }
    QString buttonTitle(const QString& name) const { return item(name)->property("title").toString(); }

    void click(const QString& name, QPointF at = {-1, -1}) { tavix::testing::clickItem(window, item(name), at); }

    // The click gives the field the focus, then the characters go to the window as single key
    // presses and pass through the field's own input handling. Only Latin-1 characters work, since
    // toLatin1 turns others into 0.
    void type(const QString& field, const QString& typed)
    {
        click(field);
        for (const QChar c : typed) {
            QTest::keyClick(&window, c.toLatin1());
        }
        settle();
    }

    void screenshot(const QString& name) { tavix::testing::saveScreenshot(window, name); }

    // The members build on one another from top to bottom: the mock before the service that reads
    // it, the engine before the items it creates. Destruction runs in reverse, so the store goes
    // before the services and timers it refers to.
    tavix::testing::FakeTimerService timers;
    tavix::testing::FakeFrameScheduler frames;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, &frames};
    QObject host;
    // The service reads its flags at creation: signed out, no stored name.
    static std::shared_ptr<NiceMock<tavix::testing::MockAuthRepository>> signedOut()
    {
        // These defaults must exist before the service is constructed. Setting them in SetUp would
        // be too late, as the members are already built by then.
        auto repository = std::make_shared<NiceMock<tavix::testing::MockAuthRepository>>();
        ON_CALL(*repository, fetchIsAuth()).WillByDefault(ReturnTask(false));
        ON_CALL(*repository, fetchSpParam(_)).WillByDefault(ReturnTask(QString()));
        // The unexpected monostate means that no name is stored. This call returns its value
        // directly, so it needs no task wrapper.
        ON_CALL(*repository, fetchUsername())
            .WillByDefault(::testing::Return(StoredUsername(std::unexpected(std::monostate{}))));
        return repository;
    }

    std::shared_ptr<NiceMock<tavix::testing::MockAuthRepository>> auth = signedOut();
    tavix::testing::FakeAccountNotifications notifications;
    tavix::testing::RecordingEventSink events;
    AuthService service{auth, notifications, events};
    tavix::testing::MainServiceHarness main{timers};
    std::unique_ptr<AuthStore> store;
    std::unique_ptr<AuthSupportLink> support;
    RouteScope shell{QStringLiteral("auth")};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> frame;
    std::unique_ptr<QQuickItem> page;
};

TEST_F(AuthPagesTest, SignInShowsFieldErrorsInsideAndAnyChangeClearsThem)
{
    ASSERT_NE(show(QStringLiteral("AuthPage")), nullptr);
    EXPECT_EQ(text("authTitle"), "Authorization");
    EXPECT_TRUE(item("authFooter")->isVisible()) << "no configuration: the built-in site";
    // Nothing has been typed, so this press stops at the local checks and marks both fields
    // together.
    click(QStringLiteral("authSignIn"));
    EXPECT_EQ(fieldError("authEmail"), "Field is empty");
    EXPECT_EQ(fieldError("authPassword"), "Field is empty");
    screenshot(QStringLiteral("auth_errors"));

    // A click that only places the caret clears the password's error; typing clears the e-mail's,
    // and blanks never reach the field.
    click(QStringLiteral("authPassword"), {8, 23});  // in the left padding, off the text line
    EXPECT_EQ(fieldError("authPassword"), "");
    EXPECT_EQ(fieldError("authEmail"), "Field is empty");
    type(QStringLiteral("authEmail"), QStringLiteral(" us er@mail.com "));
    EXPECT_EQ(fieldError("authEmail"), "");
    EXPECT_EQ(store->emailText(), "user@mail.com");
    EXPECT_EQ(text("authEmail"), "user@mail.com");

    // Enter in a field only drops the focus: nothing is validated.
    QTest::keyClick(&window, Qt::Key_Return);
    settle();
    EXPECT_EQ(fieldError("authPassword"), "");
    // Focus is held by the text input nested inside the field, so that inner item is asked and not
    // the field itself.
    EXPECT_FALSE(item("authEmail")->property("inputItem").value<QQuickItem*>()->hasActiveFocus());
}

TEST_F(AuthPagesTest, BusySignInShowsTheSpinnerAndTheLinksIgnoreTaps)
{
    ASSERT_NE(show(QStringLiteral("AuthPage")), nullptr);
    // The flag is set by hand instead of starting a request, so the busy state lasts exactly until
    // it is cleared below.
    store->updateLoadingMethodAuthStatusButton(true);
    settle();
    EXPECT_EQ(item("authSignIn")->property("type").toInt(), 4) << "the loading style";
    screenshot(QStringLiteral("auth_busy"));
    for (const char* link : {"authToRegistration", "authToReset"}) {
        click(QString::fromLatin1(link));
        EXPECT_EQ(router.location(), "/auth") << link;
    }
    // Once the flag is cleared the same link works, which shows that the busy state blocked the
    // earlier click and not a missed position.
    store->updateLoadingMethodAuthStatusButton(false);
    click(QStringLiteral("authToRegistration"));
    EXPECT_EQ(router.location(), "/registration");
}

TEST_F(AuthPagesTest, ResetCountsDownThenOffersToSendAgainAndAnEditStopsTheCount)
{
    ON_CALL(*auth, forgotPassword(_)).WillByDefault(ReturnTask(Either<bool>(true)));
    // The address goes into the store before the page exists; it must be valid or the reset
    // request would never be sent.
    store->handleFieldChange(AuthStore::Field::email, QStringLiteral("user@mail.com"));
    ASSERT_NE(show(QStringLiteral("ForgotPasswordPage")), nullptr);
    EXPECT_EQ(buttonTitle("forgotPasswordReset"), "Reset password");
    click(QStringLiteral("forgotPasswordReset"));
    // Closes the notice that opens with the countdown, so that the button below can be used again.
    navigation.pop();  // the "check your e-mail" notice
    settle();

    // The waits add up: after 0, 1, 58 and 59 seconds in total the count stands at 59, 58, 1 and
    // 0. At zero the number leaves the label and the button is enabled.
    const struct {
        std::chrono::seconds after;
        QString label;
        bool enabled;
    } steps[] = {{0s, "Send again in 59 sec", false}, {1s, "Send again in 58 sec", false},
                 {57s, "Send again in 1 sec", false}, {1s, "Send again", true}};
    for (const auto& step : steps) {
        timers.advance(step.after);
        settle();
        EXPECT_EQ(buttonTitle("forgotPasswordReset"), step.label);
        EXPECT_EQ(item("forgotPasswordReset")->property("isEnabled").toBool(), step.enabled) << step.label.toStdString();
        if (step.label == "Send again in 1 sec") {
            screenshot(QStringLiteral("forgot_password_countdown"));
            // While the button is disabled the cursor has to say so as well.
            EXPECT_EQ(item("forgotPasswordReset")->property("mouseCursor").toInt(), int(Qt::ForbiddenCursor));
        }
    }

    // A new count, then a click into the e-mail field: back to the first label at once.
    click(QStringLiteral("forgotPasswordReset"));
    navigation.pop();
    // The second count starts at 59 again, not where the first one ended, so 5 seconds later it
    // reads 54.
    timers.advance(5s);
    settle();
    ASSERT_EQ(buttonTitle("forgotPasswordReset"), "Send again in 54 sec");
    // Nothing is typed here. Placing the caret is reported as a field change, and that alone ends
    // the count.
    click(QStringLiteral("forgotPasswordEmail"));
    EXPECT_EQ(buttonTitle("forgotPasswordReset"), "Reset password");
    EXPECT_TRUE(item("forgotPasswordReset")->property("isEnabled").toBool());
}

TEST_F(AuthPagesTest, RegistrationMismatchMarksBothPasswordsAndTheReferralSectionOpensAndCloses)
{
    ASSERT_NE(show(QStringLiteral("RegistrationPage")), nullptr);
    // The values are put straight into the store. Both passwords have 9 characters, which is a
    // valid length, so the mismatch is the one thing left to report.
    store->handleFieldChange(AuthStore::Field::email, QStringLiteral("user@mail.com"));
    store->handleFieldChange(AuthStore::Field::password, QStringLiteral("password1"));
    store->handleFieldChange(AuthStore::Field::repeatePassword, QStringLiteral("password2"));
    click(QStringLiteral("registrationSignUp"));
    EXPECT_EQ(fieldError("registrationPassword"), "Passwords don't match");
    EXPECT_EQ(fieldError("registrationRepeatPassword"), "Passwords don't match");
    EXPECT_EQ(text("registrationPasswordNote"), "* The password must contain at least 8 and less 30 characters.");
    screenshot(QStringLiteral("registration_errors"));

    // A change in one password field clears both.
    click(QStringLiteral("registrationRepeatPassword"), {40, 23});
    EXPECT_EQ(fieldError("registrationPassword"), "");
    EXPECT_EQ(fieldError("registrationRepeatPassword"), "");

    // The closed section keeps its content in the tree at height 0, so it is found by name before
    // it is opened.
    EXPECT_EQ(item("refCodeContent")->height(), 0);
    click(QStringLiteral("refCodeHeader"));
    // The opening is animated by QML on real time, which the fake timers do not move. The wait
    // runs the event loop until the progress reaches its end value, or gives up after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return page->property("refCodeProgress").toDouble() == 1; }, 5000));
    EXPECT_GT(item("refCodeContent")->height(), 46);
    EXPECT_DOUBLE_EQ(item("refCodeChevron")->rotation(), 180);
    screenshot(QStringLiteral("registration_referral"));
    click(QStringLiteral("refCodeHeader"));
    // A second click runs the same progress back to 0, so the header works as a toggle.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return page->property("refCodeProgress").toDouble() == 0; }, 5000));
}

TEST_F(AuthPagesTest, MailConfirmationShowsTheResetVariantOnlyForTrue)
{
    // Only the boolean true selects the reset variant. A missing parameter and the string "true"
    // both fall back to the registration text, so callers must pass a real bool.
    const struct {
        QVariantMap parameters;
        bool reset;
    } cases[] = {{{{"isPasswordReset", true}}, true},
                 {{{"isPasswordReset", false}}, false},
                 {{}, false},
                 {{{"isPasswordReset", "true"}}, false}};
    for (const auto& c : cases) {
        ASSERT_NE(show(QStringLiteral("MailConfirmationPage"), c.parameters), nullptr);
        EXPECT_EQ(text("mailConfirmationMessage"),
                  c.reset ? "Password recovery link sent"
                          : "A confirmation link has been sent to your email. Check Spam if not received");
        // The two buttons exclude each other: the approval check belongs to a new registration,
        // the way back to sign-in to a password reset.
        EXPECT_EQ(item("mailConfirmationCheck")->isVisible(), !c.reset);
        EXPECT_EQ(item("mailConfirmationToSignIn")->isVisible(), c.reset);
        EXPECT_TRUE(item("mailConfirmationCheck")->property("isEnabled").toBool()) << "the check starts enabled";
        screenshot(c.reset ? QStringLiteral("mail_confirmation_reset") : QStringLiteral("mail_confirmation"));
    }
}

}  // namespace
