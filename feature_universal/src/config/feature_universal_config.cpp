/*
 * Registers the billing objects in the locator given at construction; the shared instance, created
 * on first use, takes the process's one.
 */
#include "feature_universal/src/config/feature_universal_config.h"

#include "feature_universal/src/di/service_registration.h"

namespace tavix {

FeatureUniversalConfig::FeatureUniversalConfig(ServiceLocator& locator) : m_locator(locator) {}

FeatureUniversalConfig& FeatureUniversalConfig::instance()
{
    static FeatureUniversalConfig* config = new FeatureUniversalConfig(serviceLocator());  // lives until the process ends
    return *config;
}

QCoro::Task<> FeatureUniversalConfig::config()
{
    universal::configureInjection(m_locator);
    // Nothing is awaited; this makes the function a coroutine.
    co_return;
}

}  // namespace tavix
