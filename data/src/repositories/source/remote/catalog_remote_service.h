#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace tavix {

class RestApiClient;

// Content pages by key.
class CatalogApiService {
public:
    explicit CatalogApiService(std::shared_ptr<RestApiClient> client);
    virtual ~CatalogApiService() = default;

    // GET "/blog/" followed by the key unchanged; the reply object as it came.
    virtual QCoro::Task<QJsonObject> fetchContent(QString pageKey);

private:
    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
