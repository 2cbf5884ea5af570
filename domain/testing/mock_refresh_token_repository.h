/*
 * Lets a test answer a token refresh with a new token, with nullopt, or with a failure.
 */
#pragma once

#include "domain/src/repositories/refresh_token_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockRefreshTokenRepository : public RefreshTokenRepository {
public:
    MOCK_METHOD(QCoro::Task<Either<std::optional<QString>>>, refreshToken, (QString), (override));
};

}  // namespace tavix::testing
