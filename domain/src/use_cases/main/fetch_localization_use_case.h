#pragma once

#include "domain/src/repositories/main_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to MainRepository::fetchLocalization.
class FetchLocalizationUseCase final : public ForwardingUseCase<&MainRepository::fetchLocalization> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
