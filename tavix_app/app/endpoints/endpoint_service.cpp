/*
 * Forwards every call to the endpoint use case and keeps no state besides that pointer. The
 * asynchronous methods are plain functions that hand back the use case's own task, so results and
 * exceptions reach the awaiting caller unchanged. The pointer is used without a check and must not
 * be null.
 */
#include "tavix_app/app/endpoints/endpoint_service.h"

#include "domain/src/use_cases/endpoint/endpoint_use_case.h"

namespace tavix {

EndpointService::EndpointService(std::shared_ptr<EndpointUseCase> useCase) : m_useCase(std::move(useCase)) {}

QCoro::Task<> EndpointService::initialize()
{
    return m_useCase->initialize();
}

ApiBaseChanges& EndpointService::changes()
{
    return m_useCase->changes();
}

bool EndpointService::canImport() const
{
    return m_useCase->canImport();
}

QCoro::Task<bool> EndpointService::importCode(QString code)
{
    return m_useCase->importCode(std::move(code));
}

QCoro::Task<bool> EndpointService::verifyConnection()
{
    return m_useCase->verifyConnection();
}

QString EndpointService::panelOrigin() const
{
    return m_useCase->panelOrigin();
}

QUrl EndpointService::telegramUrl() const
{
    return m_useCase->telegramUrl();
}

}  // namespace tavix
