/*
 * Checks the sign-in, registration, confirmation and password reset flows of AuthStore without any
 * QML. A test fills the fields through handleFieldChange, starts one of the store's tasks and then
 * looks at the error keys, loading flags, dialogs, snack bar and route. The real AuthService,
 * NavigationService and Router sit between the store and a mocked repository, so the routes and
 * events seen here are those of the whole chain. The store is built on first use and can be
 * dropped and rebuilt within a test, and time moves only through the fake timer service.
 */
#include "tavix_app/app/logic/auth_store.h"

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/common_ui/action_config.h"
#include "tavix_app/app/logic/auth_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/account_replies.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::awaitReply;
using tavix::testing::FakeAccountNotifications;
using tavix::testing::refusal;
using tavix::testing::FakeFrameScheduler;
using tavix::testing::FakeTimerService;
using tavix::testing::MainServiceHarness;
using tavix::testing::MockAuthRepository;
using tavix::testing::RecordingEventSink;
using tavix::testing::ReturnTask;
using tavix::testing::Started;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using Field = AuthStore::Field;

const QString validEmail = QStringLiteral("user@example.com");
const QString validPassword = QStringLiteral("password1");

class AuthStoreTest : public ::testing::Test {
protected:
    // The language is loaded before the first call to store() or en(), as both use the current
    // table. An attached, ready host is needed for dialogs and snack bars to appear at all.
    void SetUp() override
    {
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        navigation.setRouter(&router);
        router.go(QStringLiteral("/auth"));
    }

    void TearDown() override { LocalizationScope::instance().reset(); }

    // Builds the store on first use, not in SetUp, so a test can change the mock's replies
    // beforehand. After releaseStore() the next call gives a new store with fresh fields, so a
    // reference kept from before must not be used.
    AuthStore& store()
    {
        if (!m_store) {
            m_store = std::make_unique<AuthStore>(service, main.service, navigation, timers, AppLocalizations::of());
        }
        return *m_store;
    }
    void releaseStore() { m_store.reset(); }

    // Goes through the same entry point as typing, so it also clears errors left on these fields
    // by an earlier attempt. Without a third argument the repeated password becomes empty, which
    // registration would reject.
    void fill(const QString& email, const QString& password, const QString& repeat = {})
    {
        store().handleFieldChange(Field::email, email);
        store().handleFieldChange(Field::password, password);
        store().handleFieldChange(Field::repeatePassword, repeat);
    }

    // The last entry is the newest dialog. Returns null when none is open, so callers assert
    // before reading its properties.
    DialogSession* topDialog() const
    {
        const QVariantList dialogs = navigation.dialogs();
        return dialogs.isEmpty() ? nullptr : qobject_cast<DialogSession*>(dialogs.last().value<QObject*>());
    }

    // Taps the notice's only button.
    void confirmTopDialog()
    {
        DialogSession* dialog = topDialog();
        // The assertion returns from this helper alone; the calling test goes on after a failure
        // here.
        ASSERT_NE(dialog, nullptr);
        // The button's action travels in the dialog's properties, so it can be run from here just
        // as the QML dialog would run it.
        dialog->properties().value(QStringLiteral("actionConfig")).value<ActionConfig>().confirm();
    }

    QList<AuthEventType> authEvents() const
    {
        QList<AuthEventType> types;
        for (const auto& event : events.of<AuthAppEvent>()) {
            types << event.type;
        }
        return types;
    }

    // Refers to the table that TearDown drops, so use it inside a test body and do not keep the
    // reference.
    const AppLocalizations& en() const { return *AppLocalizations::of(); }

    FakeTimerService timers;
    FakeFrameScheduler frames;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, &frames};
    QObject host;
    // The service reads its flags at creation.
    static std::shared_ptr<NiceMock<MockAuthRepository>> signedOut()
    {
        // The defaults are set before the service member is constructed from this mock, since it
        // asks for them right away.
        auto auth = std::make_shared<NiceMock<MockAuthRepository>>();
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(false));
        ON_CALL(*auth, fetchSpParam(_)).WillByDefault(ReturnTask(QString()));
        ON_CALL(*auth, fetchUsername()).WillByDefault(::testing::Return(StoredUsername(std::unexpected(std::monostate{}))));
        return auth;
    }

    std::shared_ptr<NiceMock<MockAuthRepository>> auth = signedOut();
    FakeAccountNotifications notifications;
    RecordingEventSink events;
    AuthService service{auth, notifications, events};
    MainServiceHarness main{timers};

private:
    // Declared last and therefore destroyed first, while the services, navigation and timers it
    // refers to still exist.
    std::unique_ptr<AuthStore> m_store;
};

TEST_F(AuthStoreTest, SignInFormChecksBeforeSending)
{
    struct Case {
        const char* name;
        QString email;
        int passwordLength;
        const char* emailError;
        const char* passwordError;
    };
    // Lengths from 8 to 30 are accepted, both ends included: 7 and 31 are turned down. An empty
    // password has its own message and is not reported as too short.
    const Case cases[] = {
        {"empty e-mail", QString(), 8, "emptyField", ""},
        {"domain without a dot", QStringLiteral("user@example"), 8, "emailError", ""},
        {"empty password", validEmail, 0, "", "emptyField"},
        {"7 characters", validEmail, 7, "", "passwordError"},
        {"8 characters", validEmail, 8, "", ""},
        {"30 characters", validEmail, 30, "", ""},
        {"31 characters", validEmail, 31, "", "passwordError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::Mock::VerifyAndClearExpectations(auth.get());
        // A case is valid when it expects no error on either field; only then may the repository
        // be asked. Expectations from the previous case were cleared just above, so the call count
        // starts from zero.
        const bool valid = QLatin1String(c.emailError).isEmpty() && QLatin1String(c.passwordError).isEmpty();
        ON_CALL(*auth, requestLogin(_, _)).WillByDefault(ReturnTask(Either<bool>(true)));
        EXPECT_CALL(*auth, requestLogin(_, _)).Times(valid ? 1 : 0);
        fill(c.email, QString(c.passwordLength, QLatin1Char('p')));

        Started<> request(store().validateLoginRequestTask());

        ASSERT_TRUE(request.done());
        EXPECT_EQ(store().errorMessageEmail(), QLatin1String(c.emailError));
        EXPECT_EQ(store().errorMessagePassword(), QLatin1String(c.passwordError));
        // Both flags must be down in the rejected cases too, or the form would stay busy after a
        // mere input error.
        EXPECT_FALSE(store().methodIsLoading());
        EXPECT_FALSE(store().isLoadingStatusButton());
        // Valid cases leave for the main shell, so the next one has to be put back on the sign-in
        // page.
        router.go(QStringLiteral("/auth"));
    }
}

TEST_F(AuthStoreTest, AnyChangeOfAFieldClearsItsErrors)
{
    // "short" has 5 characters and would also fail the length check, but differing passwords are
    // reported in its place, and on both fields.
    fill(QString(), QStringLiteral("short"), QStringLiteral("other"));
    Started<> registration(store().validateRegistrationRequestTask());
    EXPECT_EQ(store().errorMessageEmail(), QStringLiteral("emptyField"));
    EXPECT_EQ(store().errorMessagePassword(), QStringLiteral("passwordsNotEquals"));
    EXPECT_EQ(store().errorMessageRepeatePassword(), QStringLiteral("passwordsNotEquals"));

    // Only the caret moved in the repeat field: the text is the same, both password errors go.
    store().handleFieldChange(Field::repeatePassword, QStringLiteral("other"));
    EXPECT_EQ(store().errorMessagePassword(), QString());
    EXPECT_EQ(store().errorMessageRepeatePassword(), QString());
    EXPECT_EQ(store().errorMessageEmail(), QStringLiteral("emptyField"));
    // The address was empty before and still is; reporting the field again is enough to remove its
    // error.
    store().handleFieldChange(Field::email, QString());
    EXPECT_EQ(store().errorMessageEmail(), QString());
}

TEST_F(AuthStoreTest, FieldChangeIsOneNetChange)
{
    fill(validEmail, QStringLiteral("short"));
    // Five characters fail the length check, so an error is already set before the spies are
    // attached and they count just what follows.
    Started<> login(store().validateLoginRequestTask());
    QSignalSpy text(&store(), &AuthStore::passwordTextChanged);
    QSignalSpy error(&store(), &AuthStore::errorMessagePasswordChanged);
    // The text is the same, so no text signal is due. The error goes from set to empty in one
    // step, hence one signal and not two.
    store().handleFieldChange(Field::password, QStringLiteral("short"));
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(error.count(), 1);
}

TEST_F(AuthStoreTest, ApprovedSignInOpensTheMainShell)
{
    EXPECT_CALL(*auth, requestLogin(validEmail, validPassword)).WillOnce(ReturnTask(Either<bool>(true)));
    fill(validEmail, validPassword);
    // Starts from another sidebar block, so the checks below can tell that signing in moved the
    // selection back to home.
    main.service.setNavigationBlock(SidebarItems::servers, 1);

    Started<> login(store().validateLoginRequestTask());

    ASSERT_TRUE(login.done());
    EXPECT_EQ(authEvents(), (QList<AuthEventType>{AuthEventType::loginStarted, AuthEventType::login}));
    EXPECT_EQ(router.location(), QStringLiteral("/home"));
    const QVariantMap extra = router.matches().extra.toMap();
    // An ordinary sign-in passes an empty address. The confirmation check further down uses the
    // same key to pass on the registered one.
    EXPECT_EQ(extra.value(QStringLiteral("emailAfterRegistration")).toString(), QString());
    EXPECT_TRUE(extra.value(QStringLiteral("isNotBackground")).toBool());
    EXPECT_EQ(main.service.navigationOpenBlock(), SidebarItems::home);
    EXPECT_EQ(main.service.indexCurrentNavigationBlock(), 0);
}

TEST_F(AuthStoreTest, UnapprovedSignInShowsTheNoticeAndStays)
{
    // This is a successful reply that says the account is not active yet. It leads to a dialog,
    // while a refused request leads to a snack bar.
    ON_CALL(*auth, requestLogin(_, _)).WillByDefault(ReturnTask(Either<bool>(false)));
    fill(validEmail, validPassword);

    Started<> login(store().validateLoginRequestTask());

    ASSERT_TRUE(login.done());
    EXPECT_EQ(authEvents(), (QList<AuthEventType>{AuthEventType::loginStarted, AuthEventType::loginFailed}));
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
    DialogSession* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->component(), QStringLiteral("NotificationAlertDialog"));
    EXPECT_EQ(dialog->properties().value(QStringLiteral("title")).toString(), en().userNonActiveTitle());
    EXPECT_EQ(dialog->properties().value(QStringLiteral("message")).toString(), en().userNonActiveMessage());
    // Confirming just closes the notice; the user stays on the sign-in page.
    confirmTopDialog();
    EXPECT_TRUE(navigation.dialogs().isEmpty());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
}

TEST_F(AuthStoreTest, RefusedRequestsShowTheParsedTextAndKeepTheFields)
{
    struct Case {
        const char* name;
        RemoteException failure;
        std::function<QCoro::Task<>(AuthStore&)> run;
        std::optional<QString> snackBar;
    };
    // Known codes have their own text. The same unknown code gives a different general text for
    // sign-in, reset and registration, so the fallback depends on the request. A cancelled request
    // must stay silent.
    const Case cases[] = {
        {"wrong password", refusal(QStringLiteral("error.wrong_auth")),
         [](AuthStore& s) { return s.validateLoginRequestTask(); }, en().wrongAuth()},
        {"locked user", refusal(QStringLiteral("error.user_locked")),
         [](AuthStore& s) { return s.validateLoginRequestTask(); }, en().userLocked()},
        {"unknown code", refusal(QStringLiteral("error.other")),
         [](AuthStore& s) { return s.validateLoginRequestTask(); }, en().loginFailed()},
        {"cancelled", RemoteException(RemoteExceptionKind::cancellation),
         [](AuthStore& s) { return s.validateLoginRequestTask(); }, std::nullopt},
        {"reset refused", refusal(QStringLiteral("error.other")),
         [](AuthStore& s) { return s.forgotPasswordTask(); }, en().forgetPasswordError()},
        {"name taken", refusal(QStringLiteral("error.username_not_unique")),
         [](AuthStore& s) { return s.validateRegistrationRequestTask(); }, en().usernameNotUnique()},
        {"registration refused, unknown code", refusal(QStringLiteral("error.other")),
         [](AuthStore& s) { return s.validateRegistrationRequestTask(); }, en().registrationFailed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three requests get the same failure, so a case works whichever of them it runs.
        ON_CALL(*auth, requestLogin(_, _)).WillByDefault(ReturnTask(Either<bool>(failure(c.failure))));
        ON_CALL(*auth, forgotPassword(_)).WillByDefault(ReturnTask(Either<bool>(failure(c.failure))));
        ON_CALL(*auth, requestRegistration(_, _, _)).WillByDefault(ReturnTask(Either<bool>(failure(c.failure))));
        // The snack bar of the previous case would otherwise still be visible and spoil the
        // cancelled case, which expects none.
        navigation.hideSnackBar();
        // The repeated password matches, so registration passes its local checks and really
        // reaches the refusing repository.
        fill(validEmail, validPassword, validPassword);

        Started<> request(c.run(store()));

        ASSERT_TRUE(request.done());
        EXPECT_EQ(navigation.snackBarVisible(), c.snackBar.has_value());
        EXPECT_EQ(navigation.snackBarMessage(), c.snackBar.value_or(QString()));
        // The fields keep their values so the user can correct and resend without typing
        // everything again.
        EXPECT_EQ(store().emailText(), validEmail);
        EXPECT_EQ(store().passwordText(), validPassword);
        EXPECT_FALSE(store().methodIsLoading());
        EXPECT_EQ(router.location(), QStringLiteral("/auth"));
    }
}

TEST_F(AuthStoreTest, LoadingFlagsCoverTheRequestAndAThrow)
{
    // Holds the reply back until complete() is called, which leaves the request hanging long
    // enough to see the flags raised. The copy captured by the mock shares its state with this
    // one.
    Completion<Either<bool>> reply;
    // The first request waits for the reply above and the second one throws. The order of the two
    // actions follows the order of the calls below.
    EXPECT_CALL(*auth, requestLogin(_, _))
        .WillOnce([reply](auto&&...) { return awaitReply(reply); })
        .WillOnce([](auto&&...) -> QCoro::Task<Either<bool>> { throw std::runtime_error("broken"); });
    fill(validEmail, validPassword);

    Started<> login(store().validateLoginRequestTask());
    EXPECT_TRUE(store().methodIsLoading());
    EXPECT_TRUE(store().isLoadingStatusButton());
    reply.complete(Either<bool>(false));
    ASSERT_TRUE(login.done());
    EXPECT_FALSE(store().methodIsLoading());
    EXPECT_FALSE(store().isLoadingStatusButton());

    Started<> throwing(store().validateLoginRequestTask());
    ASSERT_TRUE(throwing.done());
    // The exception passes through the store to the caller, yet the flags must be lowered and
    // loginFailed sent on the way out.
    EXPECT_TRUE(throwing.failed());
    EXPECT_EQ(authEvents().last(), AuthEventType::loginFailed);
    EXPECT_FALSE(store().methodIsLoading());
    EXPECT_FALSE(store().isLoadingStatusButton());
}

TEST_F(AuthStoreTest, RegistrationSendsTheReferralCodeAndConfirmsByMail)
{
    // The two expectations differ in the referral code: the first registration is sent with none,
    // the second with the code typed in between.
    EXPECT_CALL(*auth, requestRegistration(validEmail, validPassword, QString())).WillOnce(ReturnTask(Either<bool>(true)));
    EXPECT_CALL(*auth, requestRegistration(validEmail, validPassword, QStringLiteral("INVITE1")))
        .WillOnce(ReturnTask(Either<bool>(false)));
    // Registering must not sign the user in by itself, as the address still has to be confirmed.
    EXPECT_CALL(*auth, requestLogin(_, _)).Times(0);
    router.go(QStringLiteral("/registration"));
    fill(validEmail, validPassword, validPassword);

    Started<> first(store().validateRegistrationRequestTask());
    ASSERT_TRUE(first.done());
    DialogSession* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->properties().value(QStringLiteral("title")).toString(), en().checkEmailTitle());
    EXPECT_EQ(dialog->properties().value(QStringLiteral("message")).toString(), en().confirmationDescription());
    // The page changes when the notice is confirmed, not when the reply arrives.
    EXPECT_EQ(router.location(), QStringLiteral("/registration"));
    confirmTopDialog();
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
    // Registration sends no account events; those belong to signing in.
    EXPECT_TRUE(events.of<AuthAppEvent>().isEmpty());

    // Any left value confirms, false included. Back on the sign-in page the passwords were cleared.
    EXPECT_EQ(store().passwordText(), QString());
    // The passwords were cleared on the way back, so without filling them again the second attempt
    // would stop at the empty fields.
    fill(validEmail, validPassword, validPassword);
    store().handleFieldChange(Field::refCode, QStringLiteral("INVITE1"));
    Started<> second(store().validateRegistrationRequestTask());
    ASSERT_TRUE(second.done());
    EXPECT_NE(topDialog(), nullptr);
}

TEST_F(AuthStoreTest, ConfirmationCheckSignsInWithTheRegisteredAddress)
{
    Completion<Either<bool>> reply;
    // WillOnce permits a single request, so a second tap that got through would fail the test.
    EXPECT_CALL(*auth, requestLogin(validEmail, validPassword)).WillOnce([reply](auto&&...) { return awaitReply(reply); });
    router.go(QStringLiteral("/mail_confirmation"));
    fill(validEmail, validPassword);

    // Uses the address and password still held in the store; the confirmation page has no fields
    // of its own to fill them.
    Started<> check(store().checkIsApprovedTask());
    EXPECT_TRUE(store().isLoadingStatusButton());
    Started<> refused(store().checkIsApprovedTask());  // a second tap meanwhile does nothing
    EXPECT_TRUE(refused.done());
    reply.complete(Either<bool>(true));

    ASSERT_TRUE(check.done());
    EXPECT_FALSE(store().isLoadingStatusButton());
    EXPECT_EQ(router.location(), QStringLiteral("/home"));
    // Here the address goes along to the main shell, unlike after an ordinary sign-in, where this
    // entry is empty.
    EXPECT_EQ(router.matches().extra.toMap().value(QStringLiteral("emailAfterRegistration")).toString(), validEmail);
}

TEST_F(AuthStoreTest, ResetCountdownRunsOnTheClock)
{
    EXPECT_CALL(*auth, forgotPassword(validEmail)).Times(2).WillRepeatedly(ReturnTask(Either<bool>(true)));
    store().handleFieldChange(Field::email, validEmail);
    // The two flags together describe three states: idle is finished with the first title,
    // counting is not finished without it, and run out is finished without it.
    EXPECT_TRUE(store().isTimerFinished());
    EXPECT_TRUE(store().isButtonForgetShowed());

    Started<> request(store().forgotPasswordTask());
    ASSERT_TRUE(request.done());
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(topDialog()->properties().value(QStringLiteral("message")).toString(), en().checkEmailDescription());
    // The count starts at 59 as soon as the request succeeds, before any second has passed.
    EXPECT_EQ(store().secondsRemaining(), 59);
    EXPECT_FALSE(store().isTimerFinished());
    EXPECT_FALSE(store().isButtonForgetShowed());

    timers.advance(1s);
    EXPECT_EQ(store().secondsRemaining(), 58);
    // 59 less 1 less 57 leaves 1, the last value at which sending again is still blocked.
    timers.advance(57s);
    EXPECT_EQ(store().secondsRemaining(), 1);
    EXPECT_FALSE(store().isTimerFinished());
    timers.advance(1s);
    EXPECT_EQ(store().secondsRemaining(), 0);
    EXPECT_TRUE(store().isTimerFinished());
    EXPECT_FALSE(store().isButtonForgetShowed());  // the second button title
    // The timer has to stop by itself at zero, otherwise it would keep firing and push the count
    // below it.
    EXPECT_EQ(timers.activeTimers(), 0);

    // A new request counts from 59 again; a click into the e-mail field returns to idle.
    Started<> again(store().forgotPasswordTask());
    timers.advance(3s);
    EXPECT_EQ(store().secondsRemaining(), 56);
    // The address is unchanged; reporting the field is enough to stop the count and bring back the
    // first title.
    store().handleFieldChange(Field::email, validEmail);
    EXPECT_EQ(store().secondsRemaining(), 59);
    EXPECT_TRUE(store().isTimerFinished());
    EXPECT_TRUE(store().isButtonForgetShowed());
    // More time passes without effect, which shows that the timer was stopped and not merely set
    // back to 59.
    timers.advance(5s);
    EXPECT_EQ(store().secondsRemaining(), 59);
}

TEST_F(AuthStoreTest, InvalidAddressSendsNoResetRequest)
{
    EXPECT_CALL(*auth, forgotPassword(_)).Times(0);
    // The missing dot in the domain fails the local check, so neither the request nor the
    // countdown starts.
    store().handleFieldChange(Field::email, QStringLiteral("user@example"));
    Started<> request(store().forgotPasswordTask());
    ASSERT_TRUE(request.done());
    EXPECT_EQ(store().errorMessageEmail(), QStringLiteral("emailError"));
    EXPECT_TRUE(store().isTimerFinished());
}

TEST_F(AuthStoreTest, CountdownAndRepliesEndWithTheStore)
{
    ON_CALL(*auth, forgotPassword(_)).WillByDefault(ReturnTask(Either<bool>(true)));
    store().handleFieldChange(Field::email, validEmail);
    Started<> request(store().forgotPasswordTask());
    // The countdown is running at this point, so dropping the store has a live timer to clean up.
    timers.advance(2s);
    releaseStore();
    EXPECT_EQ(timers.activeTimers(), 0);
    // Long enough for the old countdown to have run out; a callback left behind would now reach a
    // destroyed store.
    timers.advance(60s);

    Completion<Either<bool>> reply;
    EXPECT_CALL(*auth, requestLogin(_, _)).WillOnce([reply](auto&&...) { return awaitReply(reply); });
    // Builds a second store, since the first one was released above.
    fill(validEmail, validPassword);
    Started<> login(store().validateLoginRequestTask());
    // The store goes while its request is still waiting. The late reply must let the task end
    // without touching the store or opening the main shell.
    releaseStore();
    reply.complete(Either<bool>(true));
    EXPECT_TRUE(login.done());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
}

TEST_F(AuthStoreTest, StoredUserNameKeepsPasswordsBetweenPages)
{
    struct Case {
        const char* name;
        StoredUsername stored;
        bool keepsPasswords;
    };
    // A stored name stands for a returning user, whose typed passwords survive switching between
    // sign-in and registration. Without one they are cleared.
    const Case cases[] = {
        {"stored name", StoredUsername(validEmail), true},
        {"none stored", StoredUsername(std::unexpected(std::monostate{})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ON_CALL(*auth, fetchUsername()).WillByDefault(::testing::Return(c.stored));
        // A store takes the stored name when it is built, so the old one has to go after the
        // mock's reply has changed.
        releaseStore();
        EXPECT_EQ(store().emailText(), c.stored.value_or(QString()));
        EXPECT_EQ(store().hasSavedUsername(), c.keepsPasswords);
        store().handleFieldChange(Field::password, validPassword);
        store().handleFieldChange(Field::repeatePassword, validPassword);

        store().openRegistrationScreen();
        EXPECT_EQ(router.location(), QStringLiteral("/registration"));
        // The check comes after going there and back, so it covers both page changes at once.
        store().openAuthScreen();
        EXPECT_EQ(router.location(), QStringLiteral("/auth"));
        EXPECT_EQ(store().passwordText(), c.keepsPasswords ? validPassword : QString());
        EXPECT_EQ(store().repeatePassword(), c.keepsPasswords ? validPassword : QString());

        // The reset page always starts without passwords; the e-mail stays.
        store().openForgotPasswordScreen();
        EXPECT_EQ(router.location(), QStringLiteral("/forgot_password"));
        EXPECT_EQ(store().passwordText(), QString());
        EXPECT_EQ(store().emailText(), c.stored.value_or(QString()));
    }
}

}  // namespace
