#pragma once

#include "domain/src/repositories/auth_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to AuthRepository::requestLogout.
class RequestLogoutUseCase final : public ForwardingUseCase<&AuthRepository::requestLogout> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
