/*
 * Declares the auth repository that stands between the domain interface and the remote source.
 */
#pragma once

#include "domain/src/repositories/auth_repository.h"

#include <memory>

namespace tavix {

class AuthRemoteDataSource;

// Forwards to the auth source; the stored user name answers at once.
class AuthRepositoryImpl final : public AuthRepository {
public:
    explicit AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote);

    QCoro::Task<bool> fetchIsAuth() override;
    StoredUsername fetchUsername() override;
    QCoro::Task<Either<bool>> requestLogin(QString username, QString password) override;
    QCoro::Task<Either<bool>> requestRegistration(QString username, QString password, QString inviteLink) override;
    QCoro::Task<Either<bool>> forgotPassword(QString username) override;
    QCoro::Task<Either<bool>> requestLogout() override;
    QCoro::Task<QString> fetchSpParam(QString key) override;
    QCoro::Task<bool> saveSpParam(QString key, QString value) override;

private:
    // Shared ownership keeps the source alive at least as long as the repository.
    std::shared_ptr<AuthRemoteDataSource> m_remote;
};

}  // namespace tavix
