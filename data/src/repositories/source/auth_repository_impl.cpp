/*
 * Passes the domain's auth calls on to the remote source. The methods that return a task hand back
 * the source's own one, so they aren't coroutines and add no error handling. Only fetchUsername
 * answers without a task, and it turns a missing name into an error value.
 */
#include "data/src/repositories/source/auth_repository_impl.h"

#include "data/src/repositories/source/remote/auth_remote_data_source.h"

namespace tavix {

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote) : m_remote(std::move(remote)) {}

QCoro::Task<bool> AuthRepositoryImpl::fetchIsAuth()
{
    return m_remote->fetchIsAuth();
}

StoredUsername AuthRepositoryImpl::fetchUsername()
{
    const std::optional<QString> name = m_remote->fetchUsername();
    // No name and an empty name count as the same: the caller gets the error side, not an empty
    // text.
    if (!name || name->isEmpty()) {
        return std::unexpected(std::monostate{});
    }
    return *name;
}

QCoro::Task<Either<bool>> AuthRepositoryImpl::requestLogin(QString username, QString password)
{
    // The arguments are this method's own copies, so moving them on spares another copy.
    return m_remote->login(std::move(username), std::move(password));
}

QCoro::Task<Either<bool>> AuthRepositoryImpl::requestRegistration(QString username, QString password, QString inviteLink)
{
    return m_remote->registration(std::move(username), std::move(password), std::move(inviteLink));
}

QCoro::Task<Either<bool>> AuthRepositoryImpl::forgotPassword(QString username)
{
    return m_remote->forgetPassword(std::move(username));
}

QCoro::Task<Either<bool>> AuthRepositoryImpl::requestLogout()
{
    return m_remote->requestLogout();
}

QCoro::Task<QString> AuthRepositoryImpl::fetchSpParam(QString key)
{
    return m_remote->fetchSpParam(std::move(key));
}

QCoro::Task<bool> AuthRepositoryImpl::saveSpParam(QString key, QString value)
{
    return m_remote->saveSpParam(std::move(key), std::move(value));
}

}  // namespace tavix
