#pragma once

#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to UserRepository::saveAutoConnect.
class SaveAutoConnectUseCase final : public ForwardingUseCase<&UserRepository::saveAutoConnect> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
