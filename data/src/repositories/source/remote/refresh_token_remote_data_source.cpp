#include "data/src/repositories/source/remote/refresh_token_remote_data_source.h"

#include "data/src/repositories/source/remote/client/base/http_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

#include <QJsonObject>

namespace tavix {

RefreshTokenRemoteDataSource::RefreshTokenRemoteDataSource(std::shared_ptr<RestApiClient> client)
    : m_client(std::move(client))
{
}

namespace {

// The guard of a remote source: a RemoteException as it is, anything else mapped.
Either<std::optional<QString>> either(std::optional<QString> value, std::exception_ptr error)
{
    if (!error) {
        return value;
    }
    try {
        std::rethrow_exception(error);
    } catch (const RemoteException& e) {
        return failure(e);
    } catch (...) {
        return failure(HttpErrorMapper::map(std::current_exception()));
    }
}

const QString tokenKey = QStringLiteral("token");
const QString refreshPath = QStringLiteral("/auth/refresh");

std::optional<QString> readToken(const JsonReader& json)
{
    return json.optText(tokenKey);
}

}  // namespace

QCoro::Task<Either<std::optional<QString>>> RefreshTokenRemoteDataSource::refreshToken(QString token)
{
    std::exception_ptr error;
    std::optional<QString> refreshed;
    try {
        RequestArgs args;
        args.body = QJsonObject{{tokenKey, token}};
        // The task is made in its own statement: GCC 12 destroys temporaries of a co_await
        // expression (here the decoder's std::function) twice.
        auto call = m_client->request<std::optional<QString>>(RestMethod::post, refreshPath, args, Decoder<std::optional<QString>>(readToken));
        refreshed = co_await std::move(call);
    } catch (...) {
        error = std::current_exception();
    }
    Either<std::optional<QString>> result = either(std::move(refreshed), error);
    co_return result;
}

}  // namespace tavix
