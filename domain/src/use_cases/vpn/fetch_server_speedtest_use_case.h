#pragma once

#include "domain/src/repositories/vpn_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to VPNRepository::fetchServerSpeedtest.
class FetchServerSpeedtestUseCase final : public ForwardingUseCase<&VPNRepository::fetchServerSpeedtest> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
