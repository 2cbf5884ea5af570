// Entry of the application module; the engine calls it once the host has registered the plugins.
#include "engine/include/veltra/engine.h"
#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "tavix_app/app/billing/feature_billing_hook.h"
#include "tavix_app/bootstrap.h"

extern "C" VELTRA_EXPORT void veltra_app_main()
{
    tavix::runEntry([]() {
        // The billing feature is in place before anything starts.
        tavix::ServiceLocator& locator = tavix::serviceLocator();
        locator.registerSingleton<tavix::BillingHook>(std::make_shared<tavix::FeatureBillingHook>(locator));
        tavix::spawn(tavix::bootstrap(), QStringLiteral("App"));
    });
}
