/*
 * Joins two repositories behind one object: the catalog side handles start-up, code import and
 * links, while the connection side checks the API base and announces changes to it. Each call is
 * passed straight on, and no state is kept here besides the two shared pointers.
 */
#pragma once

#include "domain/src/repositories/endpoint_connection_repository.h"
#include "domain/src/repositories/endpoint_repository.h"

#include <memory>

namespace tavix {

// The domain's entry to the endpoint catalog and to the working API base.
class EndpointUseCase final {
public:
    EndpointUseCase(std::shared_ptr<EndpointRepository> endpoints,
                    std::shared_ptr<EndpointConnectionRepository> connection)
        : m_endpoints(std::move(endpoints)), m_connection(std::move(connection))
    {
    }

    QCoro::Task<> initialize() { return m_endpoints->initialize(); }
    QCoro::Task<bool> importCode(QString code) { return m_endpoints->importCode(std::move(code)); }
    bool canImport() const { return m_endpoints->canImport(); }
    QString panelOrigin() const { return m_endpoints->panelOrigin(); }
    QUrl telegramUrl() const { return m_endpoints->telegramUrl(); }
    // importCode does not trigger this check; a caller that wants it after an import has to call
    // it separately.
    QCoro::Task<bool> verifyConnection() { return m_connection->verifyAfterImport(); }
    ApiBaseChanges& changes() { return m_connection->changes(); }

private:
    std::shared_ptr<EndpointRepository> m_endpoints;
    std::shared_ptr<EndpointConnectionRepository> m_connection;
};

}  // namespace tavix
