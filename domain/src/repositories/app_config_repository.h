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

    // The fresh copy, or none when the query context changed while the request ran.
    // A failed request is the failure side (it is never thrown).
    virtual QCoro::Task<Either<std::optional<CachedAppConfig>>> fetch(qint64 build, std::optional<QString> deviceId,
                                                                       QString version) = 0;
    // The copy cached for this query context, or none; never fails.
    virtual QCoro::Task<std::optional<CachedAppConfig>> readCached(qint64 build, std::optional<QString> deviceId,
                                                                   QString version) = 0;
};

}  // namespace tavix
