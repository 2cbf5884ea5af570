#pragma once

#include "domain/src/use_cases/forwarding_use_case.h"
#include "feature_universal/src/domain/repositories/universal_billing_repository.h"

namespace tavix {

// Forwards to UniversalBillingRepository::fetchPaymentUrl.
class FetchPaymentUrlUseCase final : public ForwardingUseCase<&UniversalBillingRepository::fetchPaymentUrl> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
