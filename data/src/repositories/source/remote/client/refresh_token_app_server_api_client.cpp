/*
 * Passes both shared services and the flavor to appServerClientOptions with an empty interceptor
 * list, and constructs the base client from the options it returns.
 */
#include "data/src/repositories/source/remote/client/refresh_token_app_server_api_client.h"

#include "data/src/repositories/source/remote/client/app_server_client_options.h"

namespace tavix {

RefreshTokenAppServerApiClient::RefreshTokenAppServerApiClient(std::shared_ptr<ApiFailoverProvider> failoverService,
                                                               std::shared_ptr<DevConfig> devConfig, Flavor flavor)
    : RestApiClient(appServerClientOptions(std::move(failoverService), std::move(devConfig), {}, flavor))
{
}

}  // namespace tavix
