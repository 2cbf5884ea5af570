/*
 * Requests a content page with a GET whose path ends in the page key, and returns the client's
 * task unawaited.
 */
#include "data/src/repositories/source/remote/catalog_remote_service.h"

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

namespace tavix {

CatalogApiService::CatalogApiService(std::shared_ptr<RestApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QJsonObject> CatalogApiService::fetchContent(QString pageKey)
{
    return m_client->request<QJsonObject>(RestMethod::get, QStringLiteral("/blog/") + pageKey);
}

}  // namespace tavix
