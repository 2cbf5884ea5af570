/*
 * Runs the account requests and keeps the preferences in step with their outcome. Sign-in and
 * registration await the service's call, update the preferences and turn a thrown error into a
 * failed Either through RemoteCallGuard. Sign-out and the signed-in check use the preferences
 * alone, with no request. The signed-in state is therefore whatever token is stored.
 */
#include "data/src/repositories/source/remote/auth_remote_data_source.h"

#include "data/src/repositories/mapper/auth_response_data_mapper.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/auth_remote_service.h"
#include "data/src/repositories/source/remote/remote_call_guard.h"

namespace tavix {

AuthRemoteDataSource::AuthRemoteDataSource(std::shared_ptr<AuthApiService> api, std::shared_ptr<AppPreferences> preferences)
    : m_api(std::move(api)), m_preferences(std::move(preferences))
{
}

QCoro::Task<Either<bool>> AuthRemoteDataSource::login(QString username, QString password)
{
    std::exception_ptr error;
    try {
        auto call = m_api->login(username, password);
        const AuthResponseModel reply = AuthResponseDataMapper::toModel(co_await std::move(call));
        if (reply.isApproved) {
            // Runs only on approval, and an exception from any of these three steps makes the
            // whole sign-in report a failure.
            co_await m_preferences->saveAccessToken(reply.accessToken);
            co_await m_preferences->saveUsername(username);
            co_await m_preferences->removeSavedPassword();
        }
        // A refusal is a successful Either holding false; a failed Either means the call or the
        // storing threw.
        co_return Either<bool>(reply.isApproved);
    } catch (...) {
        error = std::current_exception();
    }
    co_return Either<bool>(failure(RemoteCallGuard::toRemote(error)));
}

QCoro::Task<Either<bool>> AuthRemoteDataSource::registration(QString username, QString password, QString inviteLink)
{
    return rememberUser(m_api->registration(username, std::move(password), std::move(inviteLink)), username);
}

// Waits for a call that has already been made, then stores the name. The reply's content is not
// looked at: a call that ends without throwing counts as accepted, and one that throws leaves the
// preferences untouched.
QCoro::Task<Either<bool>> AuthRemoteDataSource::rememberUser(QCoro::Task<QJsonValue> call, QString username)
{
    std::exception_ptr error;
    try {
        co_await std::move(call);
        co_await m_preferences->saveUsername(username);
        co_await m_preferences->removeSavedPassword();
        co_return Either<bool>(true);
    } catch (...) {
        error = std::current_exception();
    }
    co_return Either<bool>(failure(RemoteCallGuard::toRemote(error)));
}

QCoro::Task<Either<bool>> AuthRemoteDataSource::forgetPassword(QString username)
{
    return RemoteCallGuard::run(m_api->forgotPassword(std::move(username)), &RemoteCallGuard::accepted);
}

QCoro::Task<Either<bool>> AuthRemoteDataSource::requestLogout()
{
    // Signed out only when the stored token is gone: otherwise the next start would be signed in.
    co_return Either<bool>(co_await m_preferences->clearCurrentUserData());
}

QCoro::Task<bool> AuthRemoteDataSource::fetchIsAuth()
{
    // The token read is asynchronous, so callers that arrive while it runs wait for that same
    // read.
    return m_isAuth.run([this]() { return _fetchIsAuth(); });
}

QCoro::Task<bool> AuthRemoteDataSource::_fetchIsAuth()
{
    const QString token = co_await m_preferences->_readAuthString();
    // An empty token means signed out; whether the server still accepts a stored token is not
    // checked here.
    co_return !token.isEmpty();
}

std::optional<QString> AuthRemoteDataSource::fetchUsername() const
{
    return m_preferences->username();
}

QCoro::Task<QString> AuthRemoteDataSource::fetchSpParam(QString key)
{
    co_return m_preferences->fetchSpParam(key);
}

QCoro::Task<bool> AuthRemoteDataSource::saveSpParam(QString key, QString value)
{
    return m_preferences->saveSpParam(std::move(key), std::move(value));
}

}  // namespace tavix
