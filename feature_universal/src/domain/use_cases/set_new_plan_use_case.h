#pragma once

#include "domain/src/use_cases/forwarding_use_case.h"
#include "feature_universal/src/domain/repositories/universal_billing_repository.h"

namespace tavix {

// Forwards to UniversalBillingRepository::setNewPlan.
class SetNewPlanUseCase final : public ForwardingUseCase<&UniversalBillingRepository::setNewPlan> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
