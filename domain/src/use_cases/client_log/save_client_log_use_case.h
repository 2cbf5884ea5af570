#pragma once

#include "domain/src/repositories/client_log_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to ClientLogRepository::append.
class SaveClientLogUseCase final : public ForwardingUseCase<&ClientLogRepository::append> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
