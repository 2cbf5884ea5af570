/*
 * Abstract VPN operations of the service, in which every call is asynchronous and reports failure
 * through Either rather than a bare value.
 */
#pragma once

#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/server_model.h"
#include "domain/src/entity/speedtest_model.h"
#include "domain/src/entity/vpn_config_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>

namespace tavix {

// The VPN network operations of the service.
class VPNRepository {
public:
    virtual ~VPNRepository() = default;

    virtual QCoro::Task<Either<PaginationModel<ServerModel>>> fetchVPNServers(QueryMap query) = 0;
    virtual QCoro::Task<Either<bool>> fetchHealthcheck(QueryMap query) = 0;
    virtual QCoro::Task<Either<SpeedtestModel>> fetchServerSpeedtest(qint64 serverId) = 0;
    virtual QCoro::Task<Either<bool>> setFavouritesServer(qint64 serverId, bool add) = 0;
    // Both ids are qint64 and the country comes first, so a swapped pair compiles and would name
    // the wrong country and server.
    virtual QCoro::Task<Either<VpnConfigModel>> setVpnConfig(bool isAuto, qint64 countryId, qint64 vpnServerId) = 0;
    virtual QCoro::Task<Either<bool>> setVpnDisconnect() = 0;
};

}  // namespace tavix
