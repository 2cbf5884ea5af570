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
    Result result = co_await op->run([this, oldAccessToken]() { return _refreshToken(oldAccessToken); });
    if (m_inFlight.value(oldAccessToken) == op && !op->isRunning()) {
        m_inFlight.remove(oldAccessToken);
    }
    co_return result;
}

QCoro::Task<RefreshTokenRepositoryImpl::Result> RefreshTokenRepositoryImpl::_refreshToken(QString oldToken)
{
    const QString current = co_await m_preferences->_readAuthString();
    if (current.isEmpty()) {
        co_return std::optional<QString>();
    }
    if (current != oldToken) {
        // A late caller of a refresh that already happened gets its token.
        if (m_lastOldToken == oldToken && m_lastNewToken == current) {
            co_return std::optional<QString>(current);
        }
        co_return std::optional<QString>();
    }
    const Result refreshed = co_await m_remote->refreshToken(current);
    if (!refreshed) {
        co_return refreshed;
    }
    const std::optional<QString>& fresh = *refreshed;
    if (!fresh || fresh->isEmpty() || co_await m_preferences->_readAuthString() != current) {
        co_return std::optional<QString>();
    }
    co_await m_preferences->saveAccessToken(*fresh);
    m_lastOldToken = current;
    m_lastNewToken = *fresh;
    co_return fresh;
}

}  // namespace tavix
