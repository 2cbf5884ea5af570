/*
 * Runs the VPN requests of VPNApiService and turns their outcome into an Either. Each method
 * starts the request, then passes its task to RemoteCallGuard::run together with the function that
 * converts a successful reply. The guard is where a thrown failure becomes the failure side, so a
 * new request has to go through it as well.
 */
#include "data/src/repositories/source/remote/vpn_remote_data_source.h"

#include "data/src/repositories/mapper/server_data_mapper.h"
#include "data/src/repositories/mapper/speedtest_data_mapper.h"
#include "data/src/repositories/mapper/vpn_config_data_mapper.h"
#include "data/src/repositories/source/remote/item_page_mapper.h"
#include "data/src/repositories/source/remote/remote_call_guard.h"
#include "data/src/repositories/source/remote/vpn_remote_service.h"

namespace tavix {

VPNRemoteDataSource::VPNRemoteDataSource(std::shared_ptr<VPNApiService> api) : m_api(std::move(api)) {}

QCoro::Task<Either<PaginationModel<ServerModel>>> VPNRemoteDataSource::fetchVPNServers(QueryMap query)
{
    // The server mapper is a template argument, so page can apply it item by item and still be
    // passed on as a plain function.
    return RemoteCallGuard::run(m_api->fetchVPNServers(std::move(query)), &ItemPageMapper::page<&ServerDataMapper::toModel, ServerData>);
}

QCoro::Task<Either<bool>> VPNRemoteDataSource::fetchHealthcheck(QueryMap query)
{
    return RemoteCallGuard::run(m_api->fetchHealthcheck(std::move(query)), &RemoteCallGuard::accepted);
}

QCoro::Task<Either<SpeedtestModel>> VPNRemoteDataSource::fetchServerSpeedtest(qint64 serverId)
{
    return RemoteCallGuard::run(m_api->fetchServerSpeedtest(serverId), &SpeedtestDataMapper::toModel);
}

QCoro::Task<Either<bool>> VPNRemoteDataSource::setFavouritesServer(qint64 serverId, bool add)
{
    return RemoteCallGuard::run(m_api->setFavouritesServer(serverId, add), &RemoteCallGuard::accepted);
}

QCoro::Task<Either<VpnConfigModel>> VPNRemoteDataSource::setVpnConfig(bool isAuto, qint64 countryId, qint64 vpnServerId)
{
    // The service hands over the raw JSON object here, so VpnConfigDataMapper does the whole
    // reading of the start reply.
    return RemoteCallGuard::run(m_api->setVPNConfig(isAuto, countryId, vpnServerId), &VpnConfigDataMapper::toModel);
}

QCoro::Task<Either<bool>> VPNRemoteDataSource::setVpnDisconnect()
{
    return RemoteCallGuard::run(m_api->setDisconnect(), &RemoteCallGuard::accepted);
}

}  // namespace tavix
