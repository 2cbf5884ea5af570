#pragma once

#include "domain/src/entity/app_config.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tavix {

// The remote application configuration and its cached copy.
class AppConfigRepository {
public:
    virtual ~AppConfigRepository() = default;

    // None when the context moved on during the request: a late answer must not overwrite the
    // newer context's cache. Failures come back as values, never thrown.
    virtual QCoro::Task<Either<std::optional<CachedAppConfig>>> fetch(qint64 build, std::optional<QString> deviceId,
                                                                       QString version) = 0;
    // The copy cached for this query context, or none; never fails.
    virtual QCoro::Task<std::optional<CachedAppConfig>> readCached(qint64 build, std::optional<QString> deviceId,
                                                                   QString version) = 0;
};

}  // namespace tavix
