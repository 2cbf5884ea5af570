#pragma once

#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tavix {

// Refreshes an expired access token.
class RefreshTokenRepository {
public:
    virtual ~RefreshTokenRepository() = default;

    // The new access token, or none; a failed refresh call is the failure side (never thrown).
    virtual QCoro::Task<Either<std::optional<QString>>> refreshToken(QString oldAccessToken) = 0;
};

}  // namespace tavix
