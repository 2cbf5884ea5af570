/*
 * Wires the billing package into a service locator. Lookups run backwards through the
 * registrations: a use case asks for the repository, which asks for the data source, then the
 * remote service, then the API client, each built on first need. The lambdas keep a pointer or
 * reference to the locator, so it must outlive its registrations and stay at the same address.
 */
#include "feature_universal/src/di/service_registration.h"

#include "data/src/dev/dev_config.h"
#include "data/src/repositories/source/remote/client/base/api_failover_provider.h"
#include "data/src/repositories/source/remote/middleware/access_token_interceptor.h"
#include "data/src/repositories/source/remote/middleware/update_token_interceptor.h"
#include "feature_universal/src/data/client/universal_billing_api_client.h"
#include "feature_universal/src/data/remote/universal_billing_remote_data_source.h"
#include "feature_universal/src/data/remote/universal_billing_remote_service.h"
#include "feature_universal/src/data/repositories/universal_billing_repository_impl.h"
#include "feature_universal/src/domain/use_cases/check_coupon_use_case.h"
#include "feature_universal/src/domain/use_cases/create_payment_vip_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_billing_info_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_grouped_plans_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_options_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_status_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_url_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_plan_payment_url_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_plans_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_user_balance_use_case.h"
#include "feature_universal/src/domain/use_cases/set_new_plan_use_case.h"

namespace tavix::universal {

namespace {

// Works for use cases that can be built from the repository alone; one with further dependencies
// needs a registration of its own.
template <typename UseCase>
void useCase(ServiceLocator& locator)
{
    // The repository is looked up when the factory runs, not at registration, so the use cases
    // share the one lazy singleton.
    locator.registerFactory<UseCase>([&locator]() { return std::make_shared<UseCase>(locator.get<UniversalBillingRepository>()); });
}

}  // namespace

void ServiceRegistration::init(ServiceLocator& locator)
{
    // The lambdas below copy this pointer, so they do not refer to the parameter after init
    // returns.
    ServiceLocator* l = &locator;
    // The check for a failover runs once, when the client is first looked up. A provider
    // registered after that moment does not reach the client already built.
    l->registerLazySingleton<UniversalBillingApiClient>([l]() {
        // The failover installs itself under this seam; without it the client has none.
        std::shared_ptr<ApiFailoverProvider> failover =
            l->isRegistered<ApiFailoverProvider>() ? l->get<ApiFailoverProvider>() : nullptr;
        return std::make_shared<UniversalBillingApiClient>(std::move(failover), l->get<DevConfig>(),
                                                           l->get<AccessTokenInterceptor>(), l->get<UpdateTokenInterceptor>());
    });
    // The service takes a RestApiClient, but the lookup names the billing client, so these
    // requests use its settings and not another client's.
    l->registerLazySingleton<UniversalBillingRemoteService>(
        [l]() { return std::make_shared<UniversalBillingRemoteService>(l->get<UniversalBillingApiClient>()); });
    l->registerLazySingleton<UniversalBillingRemoteDataSource>(
        [l]() { return std::make_shared<UniversalBillingRemoteDataSource>(l->get<UniversalBillingRemoteService>()); });
    // Registered under the interface, which is the type the use case factories ask for; under the
    // implementation's type they would not find it.
    l->registerLazySingleton<UniversalBillingRepository>(
        [l]() { return std::make_shared<UniversalBillingRepositoryImpl>(l->get<UniversalBillingRemoteDataSource>()); });
    useCase<CreatePaymentVipUseCase>(*l);
    useCase<FetchGroupedPlansUseCase>(*l);
    useCase<FetchPlansUseCase>(*l);
    useCase<SetNewPlanUseCase>(*l);
    useCase<CheckCouponUseCase>(*l);
    useCase<FetchBillingInfoUseCase>(*l);
    useCase<FetchPaymentOptionsUseCase>(*l);
    useCase<FetchPaymentStatusUseCase>(*l);
    useCase<FetchPaymentUrlUseCase>(*l);
    useCase<FetchPlanPaymentUrlUseCase>(*l);
    useCase<FetchUserBalanceUseCase>(*l);
}

// Returns the same locator it was given, so the call can be used inside a larger expression.
ServiceLocator& configureInjection(ServiceLocator& locator)
{
    ServiceRegistration::init(locator);
    return locator;
}

}  // namespace tavix::universal
