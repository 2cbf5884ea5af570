/*
 * Connects the domain's VPNRepository to VPNRemoteDataSource by plain delegation. The remote
 * source's task is returned without being awaited here, so results and failures pass through as
 * they are.
 */
#include "data/src/repositories/source/vpn_repository_impl.h"

#include "data/src/repositories/source/remote/vpn_remote_data_source.h"

namespace tavix {

VPNRepositoryImpl::VPNRepositoryImpl(std::shared_ptr<VPNRemoteDataSource> remote) : m_remote(std::move(remote)) {}

QCoro::Task<Either<PaginationModel<ServerModel>>> VPNRepositoryImpl::fetchVPNServers(QueryMap query)
{
    // The map was taken by value and isn't used again, so it is moved on.
    return m_remote->fetchVPNServers(std::move(query));
}

QCoro::Task<Either<bool>> VPNRepositoryImpl::fetchHealthcheck(QueryMap query)
{
    return m_remote->fetchHealthcheck(std::move(query));
}

QCoro::Task<Either<SpeedtestModel>> VPNRepositoryImpl::fetchServerSpeedtest(qint64 serverId)
{
    return m_remote->fetchServerSpeedtest(serverId);
}

QCoro::Task<Either<bool>> VPNRepositoryImpl::setFavouritesServer(qint64 serverId, bool add)
{
    return m_remote->setFavouritesServer(serverId, add);
}

QCoro::Task<Either<VpnConfigModel>> VPNRepositoryImpl::setVpnConfig(bool isAuto, qint64 countryId, qint64 vpnServerId)
{
    // The ids pass through even when isAuto is set; VPNApiService::startBody decides which of them
    // are sent.
    return m_remote->setVpnConfig(isAuto, countryId, vpnServerId);
}

QCoro::Task<Either<bool>> VPNRepositoryImpl::setVpnDisconnect()
{
    return m_remote->setVpnDisconnect();
}

}  // namespace tavix
