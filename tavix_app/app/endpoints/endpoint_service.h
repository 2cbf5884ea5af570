#pragma once

#include "domain/src/repositories/endpoint_connection_repository.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>

namespace tavix {

class EndpointUseCase;

// The application's one entry to the endpoint catalog and the working API base.
class EndpointService {
public:
    explicit EndpointService(std::shared_ptr<EndpointUseCase> useCase);

    QCoro::Task<> initialize();
    // Fires each time the working API base changes.
    ApiBaseChanges& changes();
    bool canImport() const;
    QCoro::Task<bool> importCode(QString code);
    QCoro::Task<bool> verifyConnection();
    QString panelOrigin() const;
    QUrl telegramUrl() const;

private:
    std::shared_ptr<EndpointUseCase> m_useCase;
};

}  // namespace tavix
