#pragma once

#include "shared/config/service_locator.h"

namespace tavix {

// The domain package's registration: every use case as a factory, in a fixed order. Each
// factory looks its repositories up when the use case is requested, so the data package's
// registrations need only exist before the first lookup. Returns the locator.
ServiceLocator& configureDomainInjection(ServiceLocator& locator = serviceLocator());

}  // namespace tavix
