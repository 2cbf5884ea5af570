#pragma once

#include "data/src/repositories/source/remote/client/token_pair_app_server_api_client.h"

namespace tavix {

// REST client of the billing API: the account clients' settings (flavor's API base, failover,
// developer overrides, access token then token refresh, 90 s).
class UniversalBillingApiClient final : public TokenPairAppServerApiClient {
public:
    using TokenPairAppServerApiClient::TokenPairAppServerApiClient;
};

}  // namespace tavix
