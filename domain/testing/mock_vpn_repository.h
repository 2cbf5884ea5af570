/*
 * Replaces server lists, health and speed checks, favourites and tunnel setup in tests.
 */
#pragma once

#include "domain/src/repositories/vpn_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockVPNRepository : public VPNRepository {
public:
    MOCK_METHOD(QCoro::Task<Either<PaginationModel<ServerModel>>>, fetchVPNServers, (QueryMap), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, fetchHealthcheck, (QueryMap), (override));
    MOCK_METHOD(QCoro::Task<Either<SpeedtestModel>>, fetchServerSpeedtest, (qint64), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, setFavouritesServer, (qint64, bool), (override));
    // The two qint64 arguments are interchangeable to the compiler, so an expectation with them
    // swapped still builds and then fails to match at run time.
    MOCK_METHOD(QCoro::Task<Either<VpnConfigModel>>, setVpnConfig, (bool, qint64, qint64), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, setVpnDisconnect, (), (override));
};

}  // namespace tavix::testing
