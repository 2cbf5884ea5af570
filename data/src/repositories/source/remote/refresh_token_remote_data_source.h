#pragma once

#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tavix {

class RestApiClient;

// POST "/auth/refresh" on the refresh client: {"token": old} gives {"token": new}.
class RefreshTokenRemoteDataSource {
public:
    explicit RefreshTokenRemoteDataSource(std::shared_ptr<RestApiClient> client);
    virtual ~RefreshTokenRemoteDataSource() = default;

    // The new token or none; every failure is the failure side.
    virtual QCoro::Task<Either<std::optional<QString>>> refreshToken(QString token);

private:
    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
