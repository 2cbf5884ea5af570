#pragma once

#include "data/src/di/service_module.h"

#include "shared/config/service_locator.h"

#include <QCoro/QCoroTask>

namespace tavix {

// The data package's registration: opens the preferences store (the one object built here),
// then registers the mappers, interceptors, API clients, stores, data sources and repositories,
// each built at its first lookup. Interceptors are factories, so every client has its own.
class ServiceRegistration {
public:
    static QCoro::Task<> init(ServiceLocator& locator = serviceLocator(), ServiceModule module = ServiceModule());
};

}  // namespace tavix
