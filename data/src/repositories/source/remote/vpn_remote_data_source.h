/*
 * Declares the VPN operations that VPNRepositoryImpl forwards to, with results as domain models
 * inside Either. Callers await the task and check the side instead of catching exceptions.
 */
#pragma once

#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/server_model.h"
#include "domain/src/entity/speedtest_model.h"
#include "domain/src/entity/vpn_config_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace tavix {

// Kept as a forward declaration so that users of this header don't pull in the transport data
// types.
class VPNApiService;

// The VPN requests as entities; every failure is the failure side.
class VPNRemoteDataSource {
public:
    explicit VPNRemoteDataSource(std::shared_ptr<VPNApiService> api);
    // Virtual because the class has virtual methods and may be replaced by a subclass.
    virtual ~VPNRemoteDataSource() = default;

    virtual QCoro::Task<Either<PaginationModel<ServerModel>>> fetchVPNServers(QueryMap query);
    virtual QCoro::Task<Either<bool>> fetchHealthcheck(QueryMap query);
    virtual QCoro::Task<Either<SpeedtestModel>> fetchServerSpeedtest(qint64 serverId);
    virtual QCoro::Task<Either<bool>> setFavouritesServer(qint64 serverId, bool add);
    virtual QCoro::Task<Either<VpnConfigModel>> setVpnConfig(bool isAuto, qint64 countryId, qint64 vpnServerId);
    virtual QCoro::Task<Either<bool>> setVpnDisconnect();

private:
    std::shared_ptr<VPNApiService> m_api;
};

}  // namespace tavix
