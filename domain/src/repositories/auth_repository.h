#pragma once

#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <variant>

namespace tavix {

// The stored user name, or an empty failure side when none (or "") is stored.
using StoredUsername = std::expected<QString, std::monostate>;

// Sign-in, registration, password reset and the sign-in preferences.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    virtual QCoro::Task<bool> fetchIsAuth() = 0;
    virtual StoredUsername fetchUsername() = 0;  // immediate
    virtual QCoro::Task<Either<bool>> requestLogin(QString username, QString password) = 0;
    // `inviteLink` is "" when there is none.
    virtual QCoro::Task<Either<bool>> requestRegistration(QString username, QString password, QString inviteLink) = 0;
    virtual QCoro::Task<Either<bool>> forgotPassword(QString username) = 0;
    virtual QCoro::Task<Either<bool>> requestLogout() = 0;
    virtual QCoro::Task<QString> fetchSpParam(QString key) = 0;  // "" when nothing is stored
    virtual QCoro::Task<bool> saveSpParam(QString key, QString value) = 0;
};

}  // namespace tavix
