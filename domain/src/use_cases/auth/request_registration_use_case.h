#pragma once

#include "domain/src/repositories/auth_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to AuthRepository::requestRegistration.
class RequestRegistrationUseCase final : public ForwardingUseCase<&AuthRepository::requestRegistration> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
