/*
 * Holds the state of the sign-in, registration and password-reset forms and runs their requests. A
 * field edit goes through handleFieldChange(), which stores the text and clears its error. The
 * public request methods spawn a coroutine that validates the form, calls AuthService and ends in
 * a screen change, a notice or a snack bar. After each await the coroutine checks a liveness
 * token, because the store may have been destroyed meanwhile. Property writes go through
 * setText(), setFlag() and setSecondsRemaining(), and related ones are grouped in runInAction().
 */
#include "tavix_app/app/logic/auth_store.h"

#include "shared/async/spawn.h"
#include "shared/state/action_scope.h"
#include "shared/state/on_scope_end.h"
#include "shared/utils/string_validator.h"
#include "tavix_app/app/common_ui/action_config.h"
#include "tavix_app/app/error_handling/parser_backend_errors.h"
#include "tavix_app/app/logic/auth_service.h"
#include "tavix_app/app/logic/detached_dialog.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations.h"
#include "tavix_app/resources/app_methods.h"

#include <QPointer>
#include <QVariantMap>

#include <stdexcept>

namespace tavix {

namespace {

const QString logName = QStringLiteral("AuthStore");
// For these cases the error properties hold a fixed key, not a sentence taken from texts().
const QString emptyFieldKey = QStringLiteral("emptyField");
const QString emailErrorKey = QStringLiteral("emailError");
const QString passwordsNotEqualsKey = QStringLiteral("passwordsNotEquals");

}  // namespace

AuthStore::AuthStore(AuthService& authService, MainService& mainService, NavigationService& navigation,
                     TimerService& timers, const AppLocalizations* texts, QObject* parent)
    : QObject(parent),
      m_authService(authService),
      m_mainService(mainService),
      m_navigation(navigation),
      m_timers(timers),
      m_texts(texts)
{
    init();
}

AuthStore::~AuthStore() = default;

void AuthStore::init()
{
    _fetchUsername();
    updateLoadingStatusButton(false);
}

void AuthStore::_fetchUsername()
{
    const StoredUsername username = m_authService.fetchUsername();
    // A failed read is not reported; the e-mail field just keeps what it had.
    if (username.has_value()) {
        handleFieldChange(Field::email, *username);
    }
    if (!m_emailText.isEmpty()) {
        // Remembered apart from the text itself, because openAuthScreen() and
        // openRegistrationScreen() use it to decide whether to clear the passwords, even after the
        // e-mail has been edited.
        m_hasSavedUsername = true;
    }
}

void AuthStore::handleFieldChange(Field field, const QString& text)
{
    // The countdown belongs to the address the reset was sent to, so editing the address ends it
    // and brings the button back.
    if (field == Field::email && !m_isTimerFinished) {
        clearTimer();
    }
    runInAction([&]() {
        switch (field) {
        case Field::email:
            setText(m_emailText, text, &AuthStore::emailTextChanged);
            setText(m_errorMessageEmail, {}, &AuthStore::errorMessageEmailChanged);
            break;
        case Field::password:
            setText(m_passwordText, text, &AuthStore::passwordTextChanged);
            setText(m_errorMessagePassword, {}, &AuthStore::errorMessagePasswordChanged);
            // A mismatch puts its message under both password fields, so editing either one has to
            // clear both.
            setText(m_errorMessageRepeatePassword, {}, &AuthStore::errorMessageRepeatePasswordChanged);
            break;
        case Field::repeatePassword:
            setText(m_repeatePassword, text, &AuthStore::repeatePasswordChanged);
            setText(m_errorMessageRepeatePassword, {}, &AuthStore::errorMessageRepeatePasswordChanged);
            setText(m_errorMessagePassword, {}, &AuthStore::errorMessagePasswordChanged);
            break;
        case Field::refCode:
            setText(m_refCodeText, text, &AuthStore::refCodeTextChanged);
            setText(m_errorMessageRefCode, {}, &AuthStore::errorMessageRefCodeChanged);
            break;
        }
    });
}

void AuthStore::validateLoginRequest()
{
    spawn(validateLoginRequestTask(), logName);
}

void AuthStore::validateRegistrationRequest()
{
    spawn(validateRegistrationRequestTask(), logName);
}

void AuthStore::forgotPassword()
{
    spawn(forgotPasswordTask(), logName);
}

void AuthStore::checkIsApproved()
{
    spawn(checkIsApprovedTask(), logName);
}

QCoro::Task<> AuthStore::validateLoginRequestTask()
{
    updateLoadingStatusButton(true);
    updateLoadingMethodAuthStatusButton(true);
    // Also when the request throws: a stuck loading button would lock the form.
    const OnScopeEnd done(m_alive.token(), [this]() {
        updateLoadingStatusButton(false);
        updateLoadingMethodAuthStatusButton(false);
    });
    // The loading flags are already set here, so a form that fails validation also leaves through
    // the scope guard, which clears them.
    validateEmail();
    setText(m_errorMessagePassword, app_methods::validatePassword(m_passwordText),
            &AuthStore::errorMessagePasswordChanged);
    if (m_errorMessageEmail.isEmpty() && m_errorMessagePassword.isEmpty()) {
        co_await _loginRequest(false);
    }
}

QCoro::Task<> AuthStore::_loginRequest(bool isRegistration)
{
    // Taken before the await, because reading m_alive afterwards would touch the store itself,
    // which may be gone by then.
    const LivenessToken alive = m_alive.token();
    updateLoadingMethodAuthStatusButton(true);
    const OnScopeEnd done(alive, [this]() { updateLoadingMethodAuthStatusButton(false); });
    const Either<bool> result = co_await m_authService.login(m_emailText, m_passwordText);
    if (!alive) {
        co_return;
    }
    // There are three outcomes: an error becomes a snack bar, true opens the home screen, and
    // false means the sign-in went through but the account is not active yet, which gets a notice.
    if (!result.has_value()) {
        _showRemoteError(result.error(), texts().loginFailed());
    } else if (*result) {
        openHomeScreen(isRegistration);
    } else {
        showNotice(texts().userNonActiveTitle(), texts().userNonActiveMessage());
    }
}

void AuthStore::openHomeScreen(bool isRegistration)
{
    // Done before the navigation, since no member may be relied on after it.
    m_mainService.setNavigationBlock(SidebarItems::home, 0);
    // The e-mail is passed on only when the sign-in completes a registration; an ordinary login
    // sends an empty string under the same key.
    const QVariantMap extra{{QStringLiteral("emailAfterRegistration"), isRegistration ? m_emailText : QString()},
                            {QStringLiteral("isNotBackground"), true}};
    // Leaving the shell may release this store.
    m_navigation.go(QStringLiteral("/home"), extra);
}

QCoro::Task<> AuthStore::validateRegistrationRequestTask()
{
    updateLoadingStatusButton(true);
    updateLoadingMethodAuthStatusButton(true);
    const OnScopeEnd done(m_alive.token(), [this]() {
        updateLoadingStatusButton(false);
        updateLoadingMethodAuthStatusButton(false);
    });
    if (_validateRegistrationForm()) {
        co_await _registrationRequest();
    }
}

bool AuthStore::_validateRegistrationForm()
{
    validateEmail();
    runInAction([this]() {
        setText(m_errorMessagePassword, app_methods::validatePassword(m_passwordText),
                &AuthStore::errorMessagePasswordChanged);
        setText(m_errorMessageRepeatePassword, app_methods::validatePassword(m_repeatePassword),
                &AuthStore::errorMessageRepeatePasswordChanged);
    });
    // Comes after the single checks and overwrites their results on both fields. Two empty
    // passwords are equal, so they keep whatever validatePassword() reported.
    if (m_repeatePassword != m_passwordText) {
        runInAction([this]() {
            setText(m_errorMessagePassword, passwordsNotEqualsKey, &AuthStore::errorMessagePasswordChanged);
            setText(m_errorMessageRepeatePassword, passwordsNotEqualsKey, &AuthStore::errorMessageRepeatePasswordChanged);
        });
    }
    return m_errorMessageEmail.isEmpty() && m_errorMessagePassword.isEmpty() && m_errorMessageRepeatePassword.isEmpty();
}

QCoro::Task<> AuthStore::_registrationRequest()
{
    const LivenessToken alive = m_alive.token();
    updateLoadingMethodAuthStatusButton(true);
    const OnScopeEnd done(alive, [this]() { updateLoadingMethodAuthStatusButton(false); });
    const Either<bool> result = co_await m_authService.registration(m_emailText, m_passwordText, m_refCodeText);
    if (!alive) {
        co_return;
    }
    if (result.has_value()) {
        // The sign-in screen opens only once the user confirms the notice, because openAuthScreen
        // is passed on as the follow-up step.
        showNotice(texts().checkEmailTitle(), texts().confirmationDescription(), &AuthStore::openAuthScreen);
    } else {
        _showRemoteError(result.error(), texts().registrationFailed());
    }
}

QCoro::Task<> AuthStore::forgotPasswordTask()
{
    validateEmail();
    // Leaves before any loading flag is set, so there is nothing to undo.
    if (!m_errorMessageEmail.isEmpty()) {
        co_return;
    }
    const LivenessToken alive = m_alive.token();
    updateLoadingMethodAuthStatusButton(true);
    const OnScopeEnd done(alive, [this]() { updateLoadingMethodAuthStatusButton(false); });
    const Either<bool> result = co_await m_authService.forgotPassword(m_emailText);
    if (!alive) {
        co_return;
    }
    if (!result.has_value()) {
        _showRemoteError(result.error(), texts().forgetPasswordError());
        co_return;
    }
    runInAction([this]() {
        setFlag(m_isTimerFinished, false, &AuthStore::isTimerFinishedChanged);
        // The count must be refilled before startTimer(). A finished countdown leaves it at 0, and
        // tick() returns at once on 0, so the new timer would never finish.
        setSecondsRemaining(countdownSeconds);
        setFlag(m_isButtonForgetShowed, false, &AuthStore::isButtonForgetShowedChanged);
    });
    startTimer();
    showNotice(texts().checkEmailTitle(), texts().checkEmailDescription());
}

QCoro::Task<> AuthStore::checkIsApprovedTask()
{
    // Login and registration set the same flag, so this check also does nothing while one of them
    // is running.
    if (m_isLoadingStatusButton) {
        co_return;
    }
    updateLoadingStatusButton(true);
    const OnScopeEnd done(m_alive.token(), [this]() { updateLoadingStatusButton(false); });
    // Approval is tested by signing in again with the entered e-mail and password; true makes the
    // home screen receive the e-mail.
    co_await _loginRequest(true);
}

void AuthStore::startTimer()
{
    // A second reset request must not leave two timers running, or the count would fall twice a
    // second.
    m_timer.cancel();
    setFlag(m_isTimerFinished, false, &AuthStore::isTimerFinishedChanged);
    m_timer = m_timers.periodic(std::chrono::seconds(1), [this]() { tick(); });
}

void AuthStore::tick()
{
    if (m_secondsRemaining <= 0) {
        return;
    }
    runInAction([this]() {
        setSecondsRemaining(m_secondsRemaining - 1);
        // From 2 the count drops to 1 and the timer goes on; from 1 it drops to 0, and the timer
        // is cancelled and marked finished within the same action, so the two changes are
        // published together.
        if (m_secondsRemaining == 0) {
            m_timer.cancel();
            setFlag(m_isTimerFinished, true, &AuthStore::isTimerFinishedChanged);
        }
    });
}

// Puts the countdown back to its resting state: no timer, a full count and the button visible.
// Unlike the natural end in tick(), it does not leave the count at 0.
void AuthStore::clearTimer()
{
    m_timer.cancel();
    runInAction([this]() {
        setFlag(m_isTimerFinished, true, &AuthStore::isTimerFinishedChanged);
        setSecondsRemaining(countdownSeconds);
        setFlag(m_isButtonForgetShowed, true, &AuthStore::isButtonForgetShowedChanged);
    });
}

void AuthStore::openAuthScreen()
{
    // With a username read from storage, the typed password survives moving between the sign-in
    // and registration screens.
    if (!m_hasSavedUsername) {
        cleanPasswordVar();
    }
    m_navigation.go(QStringLiteral("/auth"));
}

void AuthStore::openRegistrationScreen()
{
    if (!m_hasSavedUsername) {
        cleanPasswordVar();
    }
    m_navigation.go(QStringLiteral("/registration"));
}

void AuthStore::openForgotPasswordScreen()
{
    // Clears the passwords whether or not a username was saved, unlike the other two screens.
    cleanPasswordVar();
    m_navigation.go(QStringLiteral("/forgot_password"));
}

void AuthStore::validateEmail()
{
    QString error;
    // Tested first so that an empty field gets its own key. When both tests pass, the error stays
    // empty, and writing it below removes an older message.
    if (m_emailText.isEmpty()) {
        error = emptyFieldKey;
    } else if (!StringValidator::validateEmail(m_emailText)) {
        error = emailErrorKey;
    }
    setText(m_errorMessageEmail, error, &AuthStore::errorMessageEmailChanged);
}

void AuthStore::cleanPasswordVar()
{
    // The bound fields follow the texts.
    runInAction([this]() {
        setText(m_passwordText, {}, &AuthStore::passwordTextChanged);
        setText(m_errorMessagePassword, {}, &AuthStore::errorMessagePasswordChanged);
        setText(m_repeatePassword, {}, &AuthStore::repeatePasswordChanged);
        setText(m_errorMessageRepeatePassword, {}, &AuthStore::errorMessageRepeatePasswordChanged);
    });
}

void AuthStore::updateLoadingStatusButton(bool value)
{
    setFlag(m_isLoadingStatusButton, value, &AuthStore::isLoadingStatusButtonChanged);
}

void AuthStore::updateLoadingMethodAuthStatusButton(bool value)
{
    setFlag(m_methodIsLoading, value, &AuthStore::methodIsLoadingChanged);
}

void AuthStore::_showRemoteError(const RemoteException& failure, const QString& fallback)
{
    const std::optional<QString> message = ParserBackendErrors::parserRemoteError(failure, texts(), fallback);
    // The parser may return no message, and then nothing is shown.
    if (message.has_value()) {
        m_navigation.showSnackBar(*message);
    }
}

void AuthStore::showNotice(const QString& title, const QString& message, void (AuthStore::*then)())
{
    ActionConfig actions;
    actions.singleButton = true;
    // The dialog can outlive the store, so the store is held by a QPointer and checked, while the
    // navigation service is held directly and has to outlive the dialog.
    actions.confirmAction = [navigation = &m_navigation, store = QPointer<AuthStore>(this), then]() {
        // The dialog is closed before the follow-up runs; in the other order, the pop would act
        // after the follow-up had already changed the screen.
        navigation->pop();
        if (store && then) {
            (store->*then)();
        }
    };
    DialogRequest request{QStringLiteral("NotificationAlertDialog"),
                          {{QStringLiteral("title"), title},
                           {QStringLiteral("message"), message},
                           {QStringLiteral("actionConfig"), QVariant::fromValue(actions)}},
                          true};
    showDetachedDialog(m_navigation, std::move(request), logName);
}

const AppLocalizations& AuthStore::texts() const
{
    // Looked up on each call, so a store built without texts uses the language loaded at that
    // moment. With none loaded it throws, which is why callers need no null check.
    const AppLocalizations* texts = m_texts != nullptr ? m_texts : AppLocalizations::of();
    if (texts == nullptr) {
        throw std::logic_error("AuthStore: no language loaded");
    }
    return *texts;
}

// The caller names the field and its signal separately, so the two must belong together; a wrong
// pair compiles but notifies the wrong property.
void AuthStore::setText(QString& field, const QString& value, void (AuthStore::*signal)())
{
    setState(field, value, [this, signal]() { (this->*signal)(); });
}

void AuthStore::setFlag(bool& field, bool value, void (AuthStore::*signal)())
{
    setState(field, value, [this, signal]() { (this->*signal)(); });
}

void AuthStore::setSecondsRemaining(int value)
{
    setState(m_secondsRemaining, value, [this]() { emit secondsRemainingChanged(); });
}

}  // namespace tavix
