#pragma once

#include "shared/async/timer_service.h"
#include "shared/errors/remote_exception.h"
#include "shared/state/liveness.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class AppLocalizations;
class AuthService;
class MainService;
class NavigationService;

// The sign-in shell's store: the form fields of the sign-in, registration and reset pages with
// their error texts (localization keys), the requests with their loading flags, the reset
// e-mail's resend countdown and the hand-over to the main shell. The pages hold the text fields;
// each field binds its text both ways and reports every change through `handleFieldChange`.
class AuthStore final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the sign-in shell")
    Q_PROPERTY(QString emailText READ emailText NOTIFY emailTextChanged)
    Q_PROPERTY(QString passwordText READ passwordText NOTIFY passwordTextChanged)
    Q_PROPERTY(QString refCodeText READ refCodeText NOTIFY refCodeTextChanged)
    Q_PROPERTY(QString repeatePassword READ repeatePassword NOTIFY repeatePasswordChanged)
    Q_PROPERTY(QString errorMessageEmail READ errorMessageEmail NOTIFY errorMessageEmailChanged)
    Q_PROPERTY(QString errorMessagePassword READ errorMessagePassword NOTIFY errorMessagePasswordChanged)
    Q_PROPERTY(QString errorMessageRefCode READ errorMessageRefCode NOTIFY errorMessageRefCodeChanged)
    Q_PROPERTY(QString errorMessageRepeatePassword READ errorMessageRepeatePassword
                   NOTIFY errorMessageRepeatePasswordChanged)
    Q_PROPERTY(bool isLoadingStatusButton READ isLoadingStatusButton NOTIFY isLoadingStatusButtonChanged)
    Q_PROPERTY(bool _methodIsLoading READ methodIsLoading NOTIFY methodIsLoadingChanged)
    Q_PROPERTY(int _secondsRemaining READ secondsRemaining NOTIFY secondsRemainingChanged)
    Q_PROPERTY(bool _isTimerFinished READ isTimerFinished NOTIFY isTimerFinishedChanged)
    Q_PROPERTY(bool _isButtonForgetShowed READ isButtonForgetShowed NOTIFY isButtonForgetShowedChanged)

public:
    enum class Field { email, password, repeatePassword, refCode };
    Q_ENUM(Field)

    static constexpr int countdownSeconds = 59;

    // `texts`: the shell's language at creation; none falls back to the current one when needed.
    AuthStore(AuthService& authService, MainService& mainService, NavigationService& navigation, TimerService& timers,
              const AppLocalizations* texts, QObject* parent = nullptr);
    ~AuthStore() override;

    const QString& emailText() const { return m_emailText; }
    const QString& passwordText() const { return m_passwordText; }
    const QString& refCodeText() const { return m_refCodeText; }
    const QString& repeatePassword() const { return m_repeatePassword; }
    const QString& errorMessageEmail() const { return m_errorMessageEmail; }
    const QString& errorMessagePassword() const { return m_errorMessagePassword; }
    const QString& errorMessageRefCode() const { return m_errorMessageRefCode; }
    const QString& errorMessageRepeatePassword() const { return m_errorMessageRepeatePassword; }
    bool isLoadingStatusButton() const { return m_isLoadingStatusButton; }
    bool methodIsLoading() const { return m_methodIsLoading; }
    int secondsRemaining() const { return m_secondsRemaining; }
    bool isTimerFinished() const { return m_isTimerFinished; }
    bool isButtonForgetShowed() const { return m_isButtonForgetShowed; }
    bool hasSavedUsername() const { return m_hasSavedUsername; }

    // A field's value changed: its text, or only its caret or selection (a click into it).
    Q_INVOKABLE void handleFieldChange(tavix::AuthStore::Field field, const QString& text);

    // The page actions; each runs its request on its own (the awaitable forms follow).
    Q_INVOKABLE void validateLoginRequest();
    Q_INVOKABLE void validateRegistrationRequest();
    Q_INVOKABLE void forgotPassword();
    Q_INVOKABLE void checkIsApproved();

    QCoro::Task<> validateLoginRequestTask();
    QCoro::Task<> validateRegistrationRequestTask();
    QCoro::Task<> forgotPasswordTask();
    QCoro::Task<> checkIsApprovedTask();

    Q_INVOKABLE void openAuthScreen();
    Q_INVOKABLE void openRegistrationScreen();
    Q_INVOKABLE void openForgotPasswordScreen();

    Q_INVOKABLE void validateEmail();
    Q_INVOKABLE void cleanPasswordVar();
    Q_INVOKABLE void startTimer();
    Q_INVOKABLE void clearTimer();
    Q_INVOKABLE void updateLoadingStatusButton(bool value);
    Q_INVOKABLE void updateLoadingMethodAuthStatusButton(bool value);

signals:
    void emailTextChanged();
    void passwordTextChanged();
    void refCodeTextChanged();
    void repeatePasswordChanged();
    void errorMessageEmailChanged();
    void errorMessagePasswordChanged();
    void errorMessageRefCodeChanged();
    void errorMessageRepeatePasswordChanged();
    void isLoadingStatusButtonChanged();
    void methodIsLoadingChanged();
    void secondsRemainingChanged();
    void isTimerFinishedChanged();
    void isButtonForgetShowedChanged();

private:
    void init();
    void _fetchUsername();
    QCoro::Task<> _loginRequest(bool isRegistration = false);
    QCoro::Task<> _registrationRequest();
    bool _validateRegistrationForm();
    void openHomeScreen(bool isRegistration);
    void tick();
    void _showRemoteError(const RemoteException& failure, const QString& fallback);
    // A one-button notice; its button closes it, then runs `then` while the store lives.
    void showNotice(const QString& title, const QString& message, void (AuthStore::*then)() = nullptr);
    const AppLocalizations& texts() const;

    void setText(QString& field, const QString& value, void (AuthStore::*signal)());
    void setFlag(bool& field, bool value, void (AuthStore::*signal)());
    void setSecondsRemaining(int value);

    AuthService& m_authService;
    MainService& m_mainService;
    NavigationService& m_navigation;
    TimerService& m_timers;
    const AppLocalizations* m_texts;

    QString m_emailText;
    QString m_passwordText;
    QString m_refCodeText;
    QString m_repeatePassword;
    QString m_errorMessageEmail;
    QString m_errorMessagePassword;
    QString m_errorMessageRefCode;
    QString m_errorMessageRepeatePassword;
    bool m_isLoadingStatusButton = false;
    bool m_methodIsLoading = false;
    int m_secondsRemaining = countdownSeconds;
    bool m_isTimerFinished = true;
    bool m_isButtonForgetShowed = true;
    bool m_hasSavedUsername = false;
    // Dies with the store: a countdown never outlives it.
    TimerHandle m_timer;
    Liveness m_alive;
};

}  // namespace tavix
