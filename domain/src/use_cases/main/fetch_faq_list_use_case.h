#pragma once

#include "domain/src/repositories/main_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to MainRepository::fetchFAQList.
class FetchFaqListUseCase final : public ForwardingUseCase<&MainRepository::fetchFAQList> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
