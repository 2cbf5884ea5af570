/*
 * Reports the disconnect through the repository and turns one known refusal into success, so
 * calling it again after the service has dropped the session still yields true.
 */
#include "domain/src/use_cases/vpn/set_vpn_disconnect_use_case.h"

namespace tavix {

namespace {

// The kind, status 400 and message must match together; another 400 stays a failure.
bool isNotConnected(const RemoteException& error)
{
    return error.kind() == RemoteExceptionKind::serverDefined && error.httpErrorCode() == 400
           && error.generalMessages().value(QStringLiteral("message"))
                  == QJsonValue(QStringLiteral("error.vpn.not_connected"));
}

// Takes the pointer by value so the coroutine frame keeps the repository alive across the await,
// even if the use case is destroyed meanwhile.
QCoro::Task<Either<bool>> setVpnDisconnect(std::shared_ptr<VPNRepository> repository)
{
    Either<bool> result = co_await repository->setVpnDisconnect();
    if (!result && isNotConnected(result.error())) {
        co_return true;
    }
    co_return result;
}

}  // namespace

SetVpnDisconnectUseCase::SetVpnDisconnectUseCase(std::shared_ptr<VPNRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Either<bool>> SetVpnDisconnectUseCase::execute()
{
    return setVpnDisconnect(m_repository);
}

}  // namespace tavix
