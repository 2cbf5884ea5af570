#pragma once

#include "shared/async/shared_op.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tavix {

class AppPreferences;
class AuthApiService;

// Sign-in requests and what a signed-in user leaves in the preferences.
class AuthRemoteDataSource {
public:
    AuthRemoteDataSource(std::shared_ptr<AuthApiService> api, std::shared_ptr<AppPreferences> preferences);
    virtual ~AuthRemoteDataSource() = default;

    // When approved (a missing "approved" counts as approved): the token, then the user name are
    // stored and the saved password removed; a refusal stores and removes nothing. The refresh
    // token is never stored.
    virtual QCoro::Task<Either<bool>> login(QString username, QString password);
    // Stores the user name and removes the saved password; no token (it does not sign in).
    virtual QCoro::Task<Either<bool>> registration(QString username, QString password, QString inviteLink);
    virtual QCoro::Task<Either<bool>> forgetPassword(QString username);
    // Local only: clears the user's data; true once the stored token is gone.
    virtual QCoro::Task<Either<bool>> requestLogout();
    // One read shared by every caller while it runs.
    virtual QCoro::Task<bool> fetchIsAuth();
    virtual std::optional<QString> fetchUsername() const;
    virtual QCoro::Task<QString> fetchSpParam(QString key);
    virtual QCoro::Task<bool> saveSpParam(QString key, QString value);

private:
    QCoro::Task<bool> _fetchIsAuth();
    QCoro::Task<Either<bool>> rememberUser(QCoro::Task<QJsonValue> call, QString username);

    std::shared_ptr<AuthApiService> m_api;
    std::shared_ptr<AppPreferences> m_preferences;
    SharedOp<bool> m_isAuth;
};

}  // namespace tavix
