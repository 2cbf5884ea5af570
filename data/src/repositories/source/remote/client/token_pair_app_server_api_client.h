#pragma once

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

namespace tavix {

class AccessTokenInterceptor;
class UpdateTokenInterceptor;

// The one constructor of the area clients: access token, then token refresh.
class TokenPairAppServerApiClient : public RestApiClient {
public:
    TokenPairAppServerApiClient(std::shared_ptr<ApiFailoverProvider> failoverService, std::shared_ptr<DevConfig> devConfig,
                                std::shared_ptr<AccessTokenInterceptor> accessToken,
                                std::shared_ptr<UpdateTokenInterceptor> updateToken, Flavor flavor = kAppFlavor());
};

}  // namespace tavix
