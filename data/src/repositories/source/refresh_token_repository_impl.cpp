/*
 * Trades an old access token for a new one. refreshToken() joins or starts the run kept in
 * m_inFlight under that token, and _refreshToken() does the work: it compares the old token with
 * the stored one, asks the server and stores the answer. An empty result means there is no token
 * to go on with, while a remote failure is passed back as it came.
 */
#include "data/src/repositories/source/refresh_token_repository_impl.h"

#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/refresh_token_remote_data_source.h"

namespace tavix {

RefreshTokenRepositoryImpl::RefreshTokenRepositoryImpl(std::shared_ptr<AppPreferences> preferences,
                                                       std::shared_ptr<RefreshTokenRemoteDataSource> remote)
    : m_preferences(std::move(preferences)), m_remote(std::move(remote))
{
}

QCoro::Task<RefreshTokenRepositoryImpl::Result> RefreshTokenRepositoryImpl::refreshToken(QString oldAccessToken)
{
    std::shared_ptr<SharedOp<Result>> op = m_inFlight.value(oldAccessToken);
    if (!op) {
        op = std::make_shared<SharedOp<Result>>();
        m_inFlight.insert(oldAccessToken, op);
    }
    // Made in their own statements: GCC 12 destroys temporaries of a co_await expression twice.
    SharedOp<Result>::Factory factory = [this, oldAccessToken]() { return _refreshToken(oldAccessToken); };
    QCoro::Task<Result> run = op->run(std::move(factory));
    Result result = co_await std::move(run);
    // The first waiter back forgets the finished run.
    if (m_inFlight.value(oldAccessToken) == op && !op->isRunning()) {
        // The pointer comparison matters: by now the entry may be a newer run for the same token,
        // which must stay.
        m_inFlight.remove(oldAccessToken);
    }
    co_return result;
}

namespace {

// Results are built outside the coroutine: GCC 12 mishandles conversions in co_return.
RefreshTokenRepositoryImpl::Result tokenResult(std::optional<QString> token)
{
    return RefreshTokenRepositoryImpl::Result(std::move(token));
}

}  // namespace

QCoro::Task<RefreshTokenRepositoryImpl::Result> RefreshTokenRepositoryImpl::_refreshToken(QString oldToken)
{
    const QString current = co_await m_preferences->_readAuthString();
    if (current.isEmpty()) {
        co_return tokenResult(std::nullopt);
    }
    // With "B" stored and "A" given, the caller gets "B" if the last refresh turned "A" into "B";
    // if "B" came from elsewhere, such as a new sign-in, it gets none.
    if (current != oldToken) {
        // A late caller of a refresh that already happened gets its token.
        if (m_lastOldToken == oldToken && m_lastNewToken == current) {
            co_return tokenResult(current);
        }
        co_return tokenResult(std::nullopt);
    }
    const Result refreshed = co_await m_remote->refreshToken(current);
    if (!refreshed) {
        co_return refreshed;
    }
    const std::optional<QString> fresh = *refreshed;
    if (!fresh || fresh->isEmpty()) {
        co_return tokenResult(std::nullopt);
    }
    // The stored token may have changed or gone during the request, and saving then would
    // overwrite it.
    const QString stillStored = co_await m_preferences->_readAuthString();
    if (stillStored != current) {
        co_return tokenResult(std::nullopt);
    }
    co_await m_preferences->saveAccessToken(*fresh);
    // The pair is remembered after the save has finished, so a save that throws leaves the earlier
    // pair in place.
    m_lastOldToken = current;
    m_lastNewToken = *fresh;
    co_return tokenResult(fresh);
}

}  // namespace tavix
