#pragma once

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

namespace tavix {

class AccessTokenInterceptor;

// REST client of the application configuration and the client-log upload: short time-outs.
class AppConfigServerApiClient final : public RestApiClient {
public:
    static constexpr std::chrono::seconds timeout{5};

    AppConfigServerApiClient(std::shared_ptr<AccessTokenInterceptor> accessToken,
                             std::shared_ptr<ApiFailoverProvider> failoverService, std::shared_ptr<DevConfig> devConfig,
                             Flavor flavor = kAppFlavor());
};

}  // namespace tavix
