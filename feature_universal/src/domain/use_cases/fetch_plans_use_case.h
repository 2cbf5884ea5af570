#pragma once

#include "domain/src/use_cases/forwarding_use_case.h"
#include "feature_universal/src/domain/repositories/universal_billing_repository.h"

namespace tavix {

// Registered and looked up; it has no operation.
class FetchPlansUseCase final : public RegisteredOnlyUseCase<UniversalBillingRepository> {
public:
    using RegisteredOnlyUseCase::RegisteredOnlyUseCase;
};

}  // namespace tavix
