// The billing package's registration: once per configuration, lazy singletons built once at the
// first lookup, a new use case per lookup over the one repository.
#include "data/src/di/service_registration.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "feature_universal/src/config/feature_universal_config.h"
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

#include "shared/async/timer_service.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// Gives each test its own locator with the data package already registered, but leaves
// config.init() to the test so that it can look at the state before and after.
class BillingRegistration : public ::testing::Test {
public:
    void SetUp() override
    {
        // Goes in ahead of ServiceRegistration::init, so the fake timers are already in the
        // locator for whatever that call registers or builds.
        locator.registerSingleton<TimerService>(std::make_shared<FakeTimerService>());
        await(ServiceRegistration::init(locator, ServiceModule(dir.path())));
    }
    // The environment belongs to HttpClientBuilder itself and not to the locator, so it would
    // outlive the fixture and reach the next test.
    void TearDown() override { HttpClientBuilder::resetEnvironment(); }

    // Members are destroyed in reverse order: the config goes before the locator it was built
    // from, and the directory is removed last, after the locator has let go of its services.
    QTemporaryDir dir;
    ServiceLocator locator;
    FeatureUniversalConfig config{locator};
};

// Starts the second init without awaiting the first, then runs a third one after the repository
// has been built.
TEST_F(BillingRegistration, OverlappingInitsRegisterOnce)
{
    EXPECT_FALSE(locator.isRegistered<UniversalBillingRepository>());
    Started<> first(config.init());
    Started<> second(config.init());
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_FALSE(first.failed() || second.failed());
    // Builds the lazy singleton and keeps the pointer, which is what the lookup after the third
    // init is compared with.
    const auto repository = locator.get<UniversalBillingRepository>();
    await(config.init());
    // A second registration would have replaced the lazy singleton with an unbuilt one.
    EXPECT_EQ(locator.get<UniversalBillingRepository>(), repository);
}

// Contrasts the two lifetimes: use cases are made per lookup, while the layers beneath them are
// shared.
TEST_F(BillingRegistration, UseCasesAreNewPerLookupOverOneRepositoryBuiltOnce)
{
    await(config.init());
    const auto a = locator.get<FetchUserBalanceUseCase>();
    const auto b = locator.get<FetchUserBalanceUseCase>();
    // Both pointers are still held here, so two different addresses prove two objects. Had the
    // first been released, its memory could have been reused.
    EXPECT_NE(a, b);

    // The cast is needed to reach remote(), which the interface does not offer. The assertion
    // below guards the dereference that follows.
    const auto repository = std::dynamic_pointer_cast<UniversalBillingRepositoryImpl>(locator.get<UniversalBillingRepository>());
    ASSERT_NE(repository, nullptr);
    // The repository must hold the same data source that the locator hands out, not a private
    // copy.
    EXPECT_EQ(repository->remote(), locator.get<UniversalBillingRemoteDataSource>());
    EXPECT_EQ(locator.get<UniversalBillingRemoteService>(), locator.get<UniversalBillingRemoteService>());
    EXPECT_EQ(locator.get<UniversalBillingApiClient>(), locator.get<UniversalBillingApiClient>());
    // Chrono durations compare by length and not by unit, so 90 seconds stored as 90000
    // milliseconds would match too.
    EXPECT_EQ(locator.get<UniversalBillingApiClient>()->connectTimeout(), std::chrono::seconds(90));
    EXPECT_EQ(locator.get<UniversalBillingApiClient>()->receiveTimeout(), std::chrono::seconds(90));

    // Every use case is registered; the two without operations are looked up all the same.
    EXPECT_NE(locator.get<CreatePaymentVipUseCase>(), nullptr);
    EXPECT_NE(locator.get<FetchPlansUseCase>(), nullptr);
    EXPECT_NE(locator.get<FetchGroupedPlansUseCase>(), nullptr);
    EXPECT_NE(locator.get<SetNewPlanUseCase>(), nullptr);
    EXPECT_NE(locator.get<CheckCouponUseCase>(), nullptr);
    EXPECT_NE(locator.get<FetchBillingInfoUseCase>(), nullptr);
    EXPECT_NE(locator.get<FetchPaymentOptionsUseCase>(), nullptr);
    EXPECT_NE(locator.get<FetchPaymentStatusUseCase>(), nullptr);
    EXPECT_NE(locator.get<FetchPaymentUrlUseCase>(), nullptr);
    EXPECT_NE(locator.get<FetchPlanPaymentUrlUseCase>(), nullptr);
    // After all those lookups the repository is still the first instance, so building a use case
    // does not rebuild what it depends on.
    EXPECT_EQ(std::dynamic_pointer_cast<UniversalBillingRepositoryImpl>(locator.get<UniversalBillingRepository>()), repository);
}

// Uses a suite name of its own because GoogleTest does not allow TEST and TEST_F to share one.
// Without the fixture, the data package is absent from this locator.
TEST(BillingRegistrationOrder, RegisteringBuildsNothingAndNeedsTheDataPackageOnlyAtLookup)
{
    ServiceLocator locator;
    FeatureUniversalConfig config(locator);
    await(config.init());
    EXPECT_TRUE(locator.isRegistered<FetchUserBalanceUseCase>());
    // The use case itself is registered, as the line above shows, so the exception comes from
    // something it depends on. The gap surfaces when the object is built and not during init().
    EXPECT_THROW(locator.get<FetchUserBalanceUseCase>(), ServiceNotRegistered);
}

}  // namespace
