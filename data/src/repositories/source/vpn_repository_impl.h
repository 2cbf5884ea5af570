/*
 * Declares the VPNRepository implementation, which lets domain code start, stop and query the VPN
 * without depending on the remote classes.
 */
#pragma once

#include "domain/src/repositories/vpn_repository.h"

#include <memory>

namespace tavix {

class VPNRemoteDataSource;

// Forwards every call to the remote source; keeps nothing.
class VPNRepositoryImpl final : public VPNRepository {
public:
    explicit VPNRepositoryImpl(std::shared_ptr<VPNRemoteDataSource> remote);

    QCoro::Task<Either<PaginationModel<ServerModel>>> fetchVPNServers(QueryMap query) override;
    QCoro::Task<Either<bool>> fetchHealthcheck(QueryMap query) override;
    QCoro::Task<Either<SpeedtestModel>> fetchServerSpeedtest(qint64 serverId) override;
    QCoro::Task<Either<bool>> setFavouritesServer(qint64 serverId, bool add) override;
    QCoro::Task<Either<VpnConfigModel>> setVpnConfig(bool isAuto, qint64 countryId, qint64 vpnServerId) override;
    QCoro::Task<Either<bool>> setVpnDisconnect() override;

private:
    // Used without a null check, so the constructor must be given a real source. Sharing ownership
    // keeps it alive as long as this repository.
    std::shared_ptr<VPNRemoteDataSource> m_remote;
};

}  // namespace tavix
