#pragma once

#include "domain/src/use_cases/forwarding_use_case.h"
#include "feature_universal/src/domain/repositories/universal_billing_repository.h"

namespace tavix {

// Forwards to UniversalBillingRepository::fetchUserBalance.
class FetchUserBalanceUseCase final : public ForwardingUseCase<&UniversalBillingRepository::fetchUserBalance> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
