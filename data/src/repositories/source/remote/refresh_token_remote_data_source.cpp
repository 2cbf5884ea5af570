#include "data/src/repositories/source/remote/refresh_token_remote_data_source.h"

#include "data/src/repositories/source/remote/client/base/http_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

#include <QJsonObject>

namespace tavix {

RefreshTokenRemoteDataSource::RefreshTokenRemoteDataSource(std::shared_ptr<RestApiClient> client)
    : m_client(std::move(client))
{
}

QCoro::Task<Either<std::optional<QString>>> RefreshTokenRemoteDataSource::refreshToken(QString token)
{
    std::exception_ptr error;
    try {
        co_return co_await m_client->request<std::optional<QString>>(
            RestMethod::post, QStringLiteral("/auth/refresh"), {.body = QJsonObject{{QStringLiteral("token"), token}}},
            [](const JsonReader& json) { return json.optText(QStringLiteral("token")); });
    } catch (const RemoteException& e) {
        co_return failure(e);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failure(HttpErrorMapper::map(error));
}

}  // namespace tavix
