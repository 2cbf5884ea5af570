#pragma once

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

namespace tavix {

class AccessTokenInterceptor;
class UpdateTokenInterceptor;
class VpnHttpDiagnosticInterceptor;

// REST client of the VPN network calls: access token, the timing of the control calls, then
// token refresh.
class VPNAppServerApiClient final : public RestApiClient {
public:
    VPNAppServerApiClient(std::shared_ptr<ApiFailoverProvider> failoverService, std::shared_ptr<DevConfig> devConfig,
                          std::shared_ptr<AccessTokenInterceptor> accessToken,
                          std::shared_ptr<UpdateTokenInterceptor> updateToken,
                          std::shared_ptr<VpnHttpDiagnosticInterceptor> diagnostic, Flavor flavor = kAppFlavor());
};

}  // namespace tavix
