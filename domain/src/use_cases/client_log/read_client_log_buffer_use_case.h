#pragma once

#include "domain/src/repositories/client_log_repository.h"

#include <memory>

namespace tavix {

// The stored client-log buffer (none when empty) and the number of stored entries.
class ReadClientLogBufferUseCase final {
public:
    using Repository = ClientLogRepository;

    explicit ReadClientLogBufferUseCase(std::shared_ptr<ClientLogRepository> repository)
        : m_repository(std::move(repository))
    {
    }

    QCoro::Task<Either<std::optional<ClientLogBuffer>>> execute() { return m_repository->readBuffer(); }
    QCoro::Task<Either<qint64>> count() { return m_repository->count(); }

private:
    std::shared_ptr<ClientLogRepository> m_repository;
};

}  // namespace tavix
