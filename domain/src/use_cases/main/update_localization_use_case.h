#pragma once

#include "domain/src/repositories/main_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to MainRepository::updateLocalization.
class UpdateLocalizationUseCase final : public ForwardingUseCase<&MainRepository::updateLocalization> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
