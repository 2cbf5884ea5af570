#pragma once

#include "data/src/repositories/source/remote/client/token_pair_app_server_api_client.h"

namespace tavix {

// REST client of general calls (none yet).
class GeneralAppServerApiClient final : public TokenPairAppServerApiClient {
public:
    using TokenPairAppServerApiClient::TokenPairAppServerApiClient;
};

}  // namespace tavix
