#pragma once

#include "domain/src/repositories/user_repository.h"

#include <memory>

namespace tavix {

// The user may hold several plan records; this picks the one every screen shows as current.
class FetchActiveUserPlan final {
public:
    using Repository = UserRepository;

    explicit FetchActiveUserPlan(std::shared_ptr<UserRepository> repository);

    QCoro::Task<Either<UserPlanModel>> execute();

    // The choice among the account's plans once the active plan did not decide it.
    static UserPlanModel chooseFromAccount(const UserDetailModel& account);

private:
    std::shared_ptr<UserRepository> m_repository;
};

}  // namespace tavix
