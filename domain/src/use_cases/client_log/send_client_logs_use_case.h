#pragma once

#include "domain/src/repositories/client_log_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to ClientLogRepository::send.
class SendClientLogsUseCase final : public ForwardingUseCase<&ClientLogRepository::send> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
