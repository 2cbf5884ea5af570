#pragma once

#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to UserRepository::fetchTicketDetail.
class FetchTicketDetailUseCase final : public ForwardingUseCase<&UserRepository::fetchTicketDetail> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
