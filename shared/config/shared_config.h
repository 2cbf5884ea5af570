#pragma once

#include "shared/config/config.h"
#include "shared/config/service_locator.h"

namespace tavix {

// The shared package's configuration: binds its registrar to the locator.
class SharedConfig final : public Config {
public:
    static SharedConfig& instance();

protected:
    QCoro::Task<> config() override;

private:
    SharedConfig() = default;
};

// The shared package's registration: binds the package to the locator and registers nothing
// (the process clock and timers are registered by the composition root). Returns the locator.
ServiceLocator& configureSharedInjection(ServiceLocator& locator = serviceLocator());

}  // namespace tavix
