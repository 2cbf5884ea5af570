#pragma once

#include "data/src/repositories/source/remote/client/token_pair_app_server_api_client.h"

namespace tavix {

// REST client of account, plans, sessions, support, coupons and invitations.
class UserAppServerApiClient final : public TokenPairAppServerApiClient {
public:
    using TokenPairAppServerApiClient::TokenPairAppServerApiClient;
};

}  // namespace tavix
