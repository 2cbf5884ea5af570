/*
 * Connects billing to the service locator: one function registers how to build the billing
 * service, and two others build the stores that the pages use. Registration only stores a factory,
 * so the use cases and services it looks up must be registered by the time BillingService is first
 * requested, not before this call. The stores receive plain pointers and references to shared
 * services, and the caller owns the store it gets back.
 */
#include "tavix_app/app/billing/billing_feature_module.h"

#include "feature_universal/src/domain/use_cases/check_coupon_use_case.h"
#include "feature_universal/src/domain/use_cases/create_payment_vip_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_billing_info_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_grouped_plans_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_options_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_status_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_url_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_plan_payment_url_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_user_balance_use_case.h"
#include "feature_universal/src/domain/use_cases/set_new_plan_use_case.h"
#include "shared/async/timer_service.h"
#include "shared/config/service_locator.h"
#include "tavix_app/app/billing/billing_service.h"
#include "tavix_app/app/billing/billing_store.h"
#include "tavix_app/app/logic/frame_scheduler.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"
#include "tavix_app/app/subscriptions/my_subscriptions_store.h"

namespace tavix {

void BillingFeatureModule::registerDependencies(ServiceLocator& locator)
{
    // The factory runs after this function has returned, so it keeps the locator's address. The
    // locator must still be alive at the first lookup.
    ServiceLocator* l = &locator;
    locator.registerLazySingleton<BillingService>([l]() {
        // Registered but without operations: looked up and dropped, as the package expects.
        static_cast<void>(l->get<CreatePaymentVipUseCase>());
        // The use cases are matched by position, so this order has to follow the order of the
        // fields in UseCases.
        BillingService::UseCases useCases{l->get<FetchUserBalanceUseCase>(),    l->get<FetchPaymentUrlUseCase>(),
                                          l->get<FetchPlanPaymentUrlUseCase>(), l->get<FetchPaymentStatusUseCase>(),
                                          l->get<FetchPaymentOptionsUseCase>(), l->get<FetchBillingInfoUseCase>(),
                                          l->get<CheckCouponUseCase>(),         l->get<FetchGroupedPlansUseCase>(),
                                          l->get<SetNewPlanUseCase>()};
        // The user service and the request handler are registered for the life of the process.
        return std::make_shared<BillingService>(*l->get<UserService>(), *l->get<RequestFailureHandler>(),
                                                std::move(useCases), *l->get<Clock>());
    });
}

std::shared_ptr<BillingStore> BillingFeatureModule::createStore(ServiceLocator& l)
{
    // Each lookup result is a temporary and only its raw pointer is passed on, so the store keeps
    // none of these services alive. They must stay held elsewhere, as by the locator, for as long
    // as the store uses them. The navigation service comes from its own accessor, not from the
    // locator.
    return std::make_shared<BillingStore>(BillingStore::Collaborators{
        l.get<BillingService>().get(), l.get<MainService>().get(), l.get<UserService>().get(),
        l.get<LocaleService>().get(), &navigationService(), l.get<TimerService>().get(),
        l.get<FrameScheduler>().get()});
}

std::unique_ptr<MySubscriptionsStore> BillingFeatureModule::createMySubscriptionsStore(ServiceLocator& l,
                                                                                       BillingStore& billing,
                                                                                       UserStore& user)
{
    static_cast<void>(user);  // the page's account data come from the user service below
    // The billing store is passed by reference without ownership, so the caller must keep it alive
    // while the returned store uses it.
    return std::make_unique<MySubscriptionsStore>(*l.get<UserService>(), billing, navigationService(),
                                                  *l.get<Clock>());
}

}  // namespace tavix
