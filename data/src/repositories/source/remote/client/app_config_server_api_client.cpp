/*
 * Configures a REST client through the options builder shared with the other API clients. It
 * passes the access token interceptor as the only one of its own, and its 5-second limit in place
 * of the builder's default of 90.
 */
#include "data/src/repositories/source/remote/client/app_config_server_api_client.h"

#include "data/src/repositories/source/remote/client/app_server_client_options.h"
#include "data/src/repositories/source/remote/middleware/access_token_interceptor.h"

namespace tavix {

AppConfigServerApiClient::AppConfigServerApiClient(std::shared_ptr<AccessTokenInterceptor> accessToken,
                                                   std::shared_ptr<ApiFailoverProvider> failoverService,
                                                   std::shared_ptr<DevConfig> devConfig, Flavor flavor)
    : RestApiClient(appServerClientOptions(std::move(failoverService), std::move(devConfig), {std::move(accessToken)},
                                           flavor, timeout))
{
}

}  // namespace tavix
