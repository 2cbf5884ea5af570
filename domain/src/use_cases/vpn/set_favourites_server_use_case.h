#pragma once

#include "domain/src/repositories/vpn_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to VPNRepository::setFavouritesServer.
class SetFavouritesServerUseCase final : public ForwardingUseCase<&VPNRepository::setFavouritesServer> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
