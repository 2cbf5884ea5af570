#pragma once

#include "shared/config/service_locator.h"

namespace tavix::universal {

// The billing package's registration, in its fixed order: client, remote service, data source
// and repository as lazy singletons, then every use case as a factory. Registering builds
// nothing; the data package's registration must have run before the first lookup.
class ServiceRegistration {
public:
    static void init(ServiceLocator& locator);
};

// Applies the registration to the locator and returns it.
ServiceLocator& configureInjection(ServiceLocator& locator = serviceLocator());

}  // namespace tavix::universal
