#pragma once

#include <memory>

namespace tavix {

class BillingStore;
class MySubscriptionsStore;
class ServiceLocator;
class UserStore;

// Registers the billing service and builds the billing stores from the service locator.
class BillingFeatureModule {
public:
    // BillingService as a lazy singleton over UserService and the nine billing use cases.
    static void registerDependencies(ServiceLocator& locator);
    static std::shared_ptr<BillingStore> createStore(ServiceLocator& locator);
    // The user store is the shell's: the subscriptions page lives inside it.
    static std::unique_ptr<MySubscriptionsStore> createMySubscriptionsStore(ServiceLocator& locator,
                                                                            BillingStore& billing, UserStore& user);

    BillingFeatureModule() = delete;
};

}  // namespace tavix
