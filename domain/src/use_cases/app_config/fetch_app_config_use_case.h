/*
 * Hands configuration requests to a shared repository, with one path for a fresh fetch that can
 * fail and one for the cached copy that can only be present or absent.
 */
#pragma once

#include "domain/src/repositories/app_config_repository.h"

#include <memory>

namespace tavix {

// The remote application configuration: a fresh fetch, or the copy cached for this context.
class FetchAppConfigUseCase final {
public:
    using Repository = AppConfigRepository;

    explicit FetchAppConfigUseCase(std::shared_ptr<AppConfigRepository> repository)
        : m_repository(std::move(repository))
    {
    }

    // Not a coroutine: the repository's own task is returned, and it takes no share of
    // m_repository from here. An Either that holds a value may still hold an empty optional, so
    // callers check both levels.
    QCoro::Task<Either<std::optional<CachedAppConfig>>> execute(qint64 build, std::optional<QString> deviceId,
                                                                QString version)
    {
        return m_repository->fetch(build, std::move(deviceId), std::move(version));
    }

    QCoro::Task<std::optional<CachedAppConfig>> readCached(qint64 build, std::optional<QString> deviceId,
                                                           QString version)
    {
        return m_repository->readCached(build, std::move(deviceId), std::move(version));
    }

private:
    std::shared_ptr<AppConfigRepository> m_repository;
};

}  // namespace tavix
