#pragma once

#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to UserRepository::getKillSwitch.
class FetchKillSwitchUseCase final : public ForwardingUseCase<&UserRepository::getKillSwitch> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
