#pragma once

#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to UserRepository::updateSubscriptionAutoRenewal.
class UpdateSubscriptionAutoRenewalUseCase final
    : public ForwardingUseCase<&UserRepository::updateSubscriptionAutoRenewal> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
