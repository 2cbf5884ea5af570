#pragma once

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

namespace tavix {

// REST client of the health ping and the catalog download: callers give absolute addresses;
// no interceptor at all, short time-outs.
class EndpointServerApiClient final : public RestApiClient {
public:
    static constexpr std::chrono::seconds timeout{5};

    explicit EndpointServerApiClient(Flavor flavor = kAppFlavor());
};

}  // namespace tavix
