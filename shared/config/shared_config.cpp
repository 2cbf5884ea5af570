/*
 * Supplies one heap-allocated configuration that is never deleted, whose run passes the default
 * locator through a registrar that adds nothing.
 */
#include "shared/config/shared_config.h"

namespace tavix {

SharedConfig& SharedConfig::instance()
{
    static SharedConfig* config = new SharedConfig;  // lives until the process ends
    return *config;
}

QCoro::Task<> SharedConfig::config()
{
    configureSharedInjection();
    co_return;
}

ServiceLocator& configureSharedInjection(ServiceLocator& locator)
{
    return locator;
}

}  // namespace tavix
