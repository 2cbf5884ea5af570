#pragma once

#include "domain/src/repositories/auth_repository.h"
#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/auth/fetch_sp_param_use_case.h"
#include "domain/src/use_cases/auth/fetch_username_use_case.h"
#include "domain/src/use_cases/auth/forgot_password_use_case.h"
#include "domain/src/use_cases/auth/request_login_use_case.h"
#include "domain/src/use_cases/auth/request_registration_use_case.h"
#include "domain/src/use_cases/auth/save_sp_param_use_case.h"

#include "shared/async/shared_op.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace tavix {

class AccountNotifications;
class AppEventSink;

// Sign-in, registration and the reset e-mail, and the two flags the start-up
// screens read once.
class AuthService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuth READ isAuth NOTIFY isAuthChanged)
    Q_PROPERTY(bool isShowPrivacy READ isShowPrivacy NOTIFY isShowPrivacyChanged)

public:
    // Starts reading the two flags at once.
    AuthService(std::shared_ptr<AuthRepository> repository, AccountNotifications& notifications, AppEventSink& events,
                QObject* parent = nullptr);

    bool isAuth() const { return m_isAuth; }
    bool isShowPrivacy() const { return m_isShowPrivacy; }

    // Left side: the account's approval; announces the sign-in on the bus.
    QCoro::Task<Either<bool>> login(QString username, QString password);
    QCoro::Task<Either<bool>> registration(QString username, QString password, QString inviteLink);
    QCoro::Task<Either<bool>> forgotPassword(QString email);
    StoredUsername fetchUsername();
    QCoro::Task<> saveSpParam();

    // Completes when the flags read at creation are in.
    QCoro::Task<> initialized();

signals:
    void isAuthChanged();
    void isShowPrivacyChanged();

private:
    QCoro::Task<> init();

    FetchIsAuthUseCase m_fetchIsAuth;
    FetchSpParamUseCase m_fetchSpParam;
    SaveSpParamUseCase m_saveSpParam;
    FetchUsernameUseCase m_fetchUsername;
    RequestLoginUseCase m_requestLogin;
    RequestRegistrationUseCase m_requestRegistration;
    ForgotPasswordUseCase m_forgotPassword;
    AccountNotifications& m_notifications;
    AppEventSink& m_events;
    bool m_isAuth = false;
    bool m_isShowPrivacy = false;
    SharedOp<> m_init{SharedOp<>::Keep::firstRun};
};

} // namespace tavix
