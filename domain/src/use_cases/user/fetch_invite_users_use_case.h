#pragma once

#include "domain/src/repositories/user_repository.h"
#include "domain/src/use_cases/forwarding_use_case.h"

namespace tavix {

// Forwards to UserRepository::fetchInviteUserList.
class FetchInviteUsersUseCase final : public ForwardingUseCase<&UserRepository::fetchInviteUserList> {
public:
    using ForwardingUseCase::ForwardingUseCase;
};

}  // namespace tavix
