/*
 * Fills the options a REST client of the service's API is constructed from. The base address
 * follows from the flavor, and the rest is taken over from the arguments.
 */
#include "data/src/repositories/source/remote/client/app_server_client_options.h"

#include "data/src/repositories/source/remote/client/base/api_bases.h"

namespace tavix {

RestApiClientOptions appServerClientOptions(std::shared_ptr<ApiFailoverProvider> failoverService,
                                            std::shared_ptr<DevConfig> devConfig,
                                            QList<std::shared_ptr<Interceptor>> interceptors, Flavor flavor,
                                            std::chrono::milliseconds timeout)
{
    RestApiClientOptions options;
    options.baseUrl = ApiBases::of(flavor);
    // One value sets both limits: 5 seconds given means 5 for connecting and 5 for receiving.
    options.connectTimeout = timeout;
    options.receiveTimeout = timeout;
    options.interceptors = std::move(interceptors);
    options.failoverService = std::move(failoverService);
    options.devConfig = std::move(devConfig);
    options.flavor = flavor;
    return options;
}

}  // namespace tavix
