#pragma once

#include "domain/src/use_cases/forwarding_use_case.h"
#include "feature_universal/src/domain/repositories/universal_billing_repository.h"

namespace tavix {

// Forwards to UniversalBillingRepository::fetchGroupedPlans.
class FetchGroupedPlansUseCase final : public ForwardingUseCase<&UniversalBillingRepository::fetchGroupedPlans> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
