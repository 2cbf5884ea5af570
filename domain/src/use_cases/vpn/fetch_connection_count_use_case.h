#pragma once

#include "domain/src/repositories/vpn_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Registered for the application's use-case bundle; nothing calls an operation of it.
class FetchConnectionCountUseCase final : public RegisteredOnlyUseCase<VPNRepository> {
public:
    using RegisteredOnlyUseCase::RegisteredOnlyUseCase;
};

}  // namespace tavix
