/*
 * Lets tests script the remote fetch and the cached read of the app config separately; the cached
 * read has no Either, so it reports a miss as nullopt.
 */
#pragma once

#include "domain/src/repositories/app_config_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockAppConfigRepository : public AppConfigRepository {
public:
    MOCK_METHOD(QCoro::Task<Either<std::optional<CachedAppConfig>>>,
                fetch, (qint64, std::optional<QString>, QString), (override));
    MOCK_METHOD(QCoro::Task<std::optional<CachedAppConfig>>,
                readCached, (qint64, std::optional<QString>, QString), (override));
};

}  // namespace tavix::testing
