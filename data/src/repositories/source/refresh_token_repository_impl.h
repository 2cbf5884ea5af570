#pragma once

#include "domain/src/repositories/refresh_token_repository.h"
#include "shared/async/shared_op.h"

#include <QHash>

#include <memory>
#include <optional>

namespace tavix {

class AppPreferences;
class RefreshTokenRemoteDataSource;

// One refresh per old token for the whole process: concurrent callers share it, and a caller
// that comes after it with the same old token gets the token it produced.
class RefreshTokenRepositoryImpl final : public RefreshTokenRepository {
public:
    using Result = Either<std::optional<QString>>;

    RefreshTokenRepositoryImpl(std::shared_ptr<AppPreferences> preferences,
                               std::shared_ptr<RefreshTokenRemoteDataSource> remote);

    QCoro::Task<Result> refreshToken(QString oldAccessToken) override;

private:
    QCoro::Task<Result> _refreshToken(QString oldToken);

    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<RefreshTokenRemoteDataSource> m_remote;
    QHash<QString, std::shared_ptr<SharedOp<Result>>> m_inFlight;
    std::optional<QString> m_lastOldToken;
    std::optional<QString> m_lastNewToken;
};

}  // namespace tavix
