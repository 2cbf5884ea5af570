#pragma once

#include "data/src/repositories/source/remote/client/token_pair_app_server_api_client.h"

namespace tavix {

// REST client of sign-in, registration and password reset.
class AuthAppServerApiClient final : public TokenPairAppServerApiClient {
public:
    using TokenPairAppServerApiClient::TokenPairAppServerApiClient;
};

}  // namespace tavix
