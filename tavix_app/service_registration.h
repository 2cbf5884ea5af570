#pragma once

#include "shared/config/service_locator.h"

namespace tavix::app {

// The application's services and stores in the service locator, in their fixed order. The eager
// ones are built while it runs, and their constructors start the application's first work.
class ServiceRegistration {
public:
    static ServiceLocator& init(ServiceLocator& locator);
};

// The root package's registration: the VPN service, the developer password check and the screen
// tracker, then ServiceRegistration. Runs after the data and domain packages registered theirs.
void configureInjection(ServiceLocator& locator = serviceLocator());

}  // namespace tavix::app
