#pragma once

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

namespace tavix {

// REST client of the token refresh: no token interceptors, so a refresh never recurses.
class RefreshTokenAppServerApiClient final : public RestApiClient {
public:
    RefreshTokenAppServerApiClient(std::shared_ptr<ApiFailoverProvider> failoverService, std::shared_ptr<DevConfig> devConfig,
                                   Flavor flavor = kAppFlavor());
};

}  // namespace tavix
