#pragma once

#include "domain/src/use_cases/forwarding_use_case.h"
#include "feature_universal/src/domain/repositories/universal_billing_repository.h"

namespace tavix {

// Forwards to UniversalBillingRepository::checkCoupon.
class CheckCouponUseCase final : public ForwardingUseCase<&UniversalBillingRepository::checkCoupon> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
