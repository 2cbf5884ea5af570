#pragma once

#include "domain/src/repositories/main_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to MainRepository::fetchVpnCountries.
class FetchVpnCountriesUseCase final : public ForwardingUseCase<&MainRepository::fetchVpnCountries> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
