/*
 * Constructs the base client from appServerClientOptions, handing over the access token
 * interceptor first and the update token interceptor second. The latter needs no HTTP client
 * beforehand: the base constructor sets its own client on each UpdateTokenInterceptor it finds in
 * the options' interceptors.
 */
#include "data/src/repositories/source/remote/client/token_pair_app_server_api_client.h"

#include "data/src/repositories/source/remote/client/app_server_client_options.h"
#include "data/src/repositories/source/remote/middleware/access_token_interceptor.h"
#include "data/src/repositories/source/remote/middleware/update_token_interceptor.h"

namespace tavix {

TokenPairAppServerApiClient::TokenPairAppServerApiClient(std::shared_ptr<ApiFailoverProvider> failoverService,
                                                         std::shared_ptr<DevConfig> devConfig,
                                                         std::shared_ptr<AccessTokenInterceptor> accessToken,
                                                         std::shared_ptr<UpdateTokenInterceptor> updateToken, Flavor flavor)
    : RestApiClient(appServerClientOptions(std::move(failoverService), std::move(devConfig),
                                           {std::move(accessToken), std::move(updateToken)}, flavor))
{
}

}  // namespace tavix
