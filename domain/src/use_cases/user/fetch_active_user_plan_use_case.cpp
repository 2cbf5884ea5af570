/*
 * Settles on one current plan in up to two requests. The active plan is used if it is a main plan
 * in state 1; otherwise the account is fetched and its plan list decides. A failure of either
 * request ends the search and is returned as it came.
 */
#include "domain/src/use_cases/user/fetch_active_user_plan_use_case.h"

namespace tavix {

namespace {

bool isActiveMainPlan(const UserPlanModel& plan)
{
    return UserPlanModelX::isMainPlan(plan) && plan.state == 1;
}

// Takes the shared pointer by value so the coroutine frame keeps the repository alive across both
// awaits, even if the use case object is destroyed meanwhile.
QCoro::Task<Either<UserPlanModel>> fetchActiveUserPlan(std::shared_ptr<UserRepository> repository)
{
    const Either<UserPlanModel> active = co_await repository->fetchActiveUserPlan();
    if (!active) {
        co_return failure(active.error());
    }
    if (isActiveMainPlan(*active)) {
        co_return *active;
    }
    const Either<UserDetailModel> account = co_await repository->fetchUser();
    if (!account) {
        co_return failure(account.error());
    }
    co_return FetchActiveUserPlan::chooseFromAccount(*account);
}

}  // namespace

FetchActiveUserPlan::FetchActiveUserPlan(std::shared_ptr<UserRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Either<UserPlanModel>> FetchActiveUserPlan::execute()
{
    return fetchActiveUserPlan(m_repository);
}

UserPlanModel FetchActiveUserPlan::chooseFromAccount(const UserDetailModel& account)
{
    const QList<UserPlanModel> plans = account.activePlans.value_or(QList<UserPlanModel>());
    // Remembers the first active main plan while the loop looks for a premium one. With an active
    // ordinary plan followed by an active premium plan, the premium one is returned; with two
    // ordinary ones, the first wins.
    const UserPlanModel* firstActive = nullptr;
    for (const UserPlanModel& plan : plans) {
        if (!isActiveMainPlan(plan)) {
            continue;
        }
        if (UserPlanModelX::isPremiumPlan(plan)) {
            return plan;
        }
        if (firstActive == nullptr) {
            firstActive = &plan;
        }
    }
    if (firstActive != nullptr) {
        return *firstActive;
    }
    // A free main plan that is not active, carrying the account's connection count.
    UserPlanModel fallback;
    fallback.type = 1;
    fallback.state = 0;
    fallback.numberOfVpnConnects = account.numberOfVpnConnects;
    return fallback;
}

}  // namespace tavix
