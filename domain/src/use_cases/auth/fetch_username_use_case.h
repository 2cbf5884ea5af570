#pragma once

#include "domain/src/repositories/auth_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to AuthRepository::fetchUsername.
class FetchUsernameUseCase final : public ForwardingUseCase<&AuthRepository::fetchUsername> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
