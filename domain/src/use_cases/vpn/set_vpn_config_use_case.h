#pragma once

#include "domain/src/repositories/vpn_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to VPNRepository::setVpnConfig.
class SetVpnConfigUseCase final : public ForwardingUseCase<&VPNRepository::setVpnConfig> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
