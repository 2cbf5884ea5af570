#include "data/src/dev/dev_base_url_interceptor.h"

#include "data/src/dev/dev_config.h"

namespace tavix {

DevBaseUrlInterceptor::DevBaseUrlInterceptor(std::shared_ptr<DevConfig> devConfig) : m_devConfig(std::move(devConfig)) {}

QCoro::Task<InterceptorAction> DevBaseUrlInterceptor::onRequest(RequestOptions& options)
{
    // Read at every request: an override takes effect at the next call.
    if (m_devConfig && m_devConfig->hasBaseUrlOverride()) {
        options.baseUrl = m_devConfig->effectiveBaseUrl();
    }
    co_return InterceptorAction::next();
}

}  // namespace tavix
