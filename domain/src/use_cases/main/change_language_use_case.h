#pragma once

#include "domain/src/repositories/main_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Registered for the application's use-case bundle; nothing calls an operation of it.
class ChangeLanguageUseCase final : public RegisteredOnlyUseCase<MainRepository> {
public:
    using RegisteredOnlyUseCase::RegisteredOnlyUseCase;
};

}  // namespace tavix
