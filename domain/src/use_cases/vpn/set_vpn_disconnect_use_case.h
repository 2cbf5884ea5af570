#pragma once

#include "domain/src/repositories/vpn_repository.h"

#include <memory>

namespace tavix {

// Tells the service that the tunnel ended. "Not connected" from the service counts as done.
class SetVpnDisconnectUseCase final {
public:
    using Repository = VPNRepository;

    explicit SetVpnDisconnectUseCase(std::shared_ptr<VPNRepository> repository);

    QCoro::Task<Either<bool>> execute();

private:
    std::shared_ptr<VPNRepository> m_repository;
};

}  // namespace tavix
