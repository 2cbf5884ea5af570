#pragma once

#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Registered for the application's use-case bundle; nothing calls an operation of it.
class UpdateTicketUseCase final : public RegisteredOnlyUseCase<UserRepository> {
public:
    using RegisteredOnlyUseCase::RegisteredOnlyUseCase;
};

}  // namespace tavix
