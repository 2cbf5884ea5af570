#pragma once

#include "domain/src/repositories/client_log_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to ClientLogRepository::readDeviceId.
class ReadClientLogDeviceIdUseCase final : public ForwardingUseCase<&ClientLogRepository::readDeviceId> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
