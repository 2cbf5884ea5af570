/*
 * Sets up a real BillingService for tests on top of an in-memory repository and the user service
 * harness. The use cases, the harness and the test work on one repository object, so what a test
 * changes there is what the service reads. Construction relies on the order in which the members
 * are declared.
 */
#pragma once

#include "feature_universal/src/domain/use_cases/check_coupon_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_billing_info_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_grouped_plans_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_options_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_status_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_url_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_plan_payment_url_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_user_balance_use_case.h"
#include "feature_universal/src/domain/use_cases/set_new_plan_use_case.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/billing/billing_service.h"
#include "tavix_app/testing/fake_billing_repository.h"
#include "tavix_app/testing/user_service_harness.h"

#include <memory>

namespace tavix::testing {

// The nine billing use cases over one repository.
inline BillingService::UseCases billingUseCases(const std::shared_ptr<UniversalBillingRepository>& repository)
{
    // The list is positional and has to follow the member order of UseCases. Sharing one
    // repository lets a state set for one operation show up in the others.
    return BillingService::UseCases{std::make_shared<FetchUserBalanceUseCase>(repository),
                                    std::make_shared<FetchPaymentUrlUseCase>(repository),
                                    std::make_shared<FetchPlanPaymentUrlUseCase>(repository),
                                    std::make_shared<FetchPaymentStatusUseCase>(repository),
                                    std::make_shared<FetchPaymentOptionsUseCase>(repository),
                                    std::make_shared<FetchBillingInfoUseCase>(repository),
                                    std::make_shared<CheckCouponUseCase>(repository),
                                    std::make_shared<FetchGroupedPlansUseCase>(repository),
                                    std::make_shared<SetNewPlanUseCase>(repository)};
}

// A BillingService over the in-memory billing operations and a UserService over repository mocks
// (signed in as account 1 once `signIn` ran); both report failures to the user harness's handler.
class BillingHarness {
public:
    // The repository is absent from this list but is ready when billingUseCases reads it: members
    // are initialised in declaration order, and it is declared first. The navigation service and
    // timers belong to the caller and must outlive the harness.
    BillingHarness(NavigationService& navigation, FakeTimerService& timers)
        : users(navigation, timers), service(users.service, users.requests, billingUseCases(repository), timers)
    {
    }

    // Must stay above the service, whose initialiser reads it.
    std::shared_ptr<FakeBillingRepository> repository = std::make_shared<FakeBillingRepository>();
    // Must also precede the service, which takes its user service and request handler; destruction
    // runs in reverse, so the service goes first.
    UserServiceHarness users;
    BillingService service;
};

}  // namespace tavix::testing
