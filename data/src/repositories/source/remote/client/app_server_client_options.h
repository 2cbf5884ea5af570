#pragma once

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

namespace tavix {

// The construction common to the clients of the service's API: the flavor's API base, the
// failover, the developer overrides and the client's own interceptors.
RestApiClientOptions appServerClientOptions(std::shared_ptr<ApiFailoverProvider> failoverService,
                                            std::shared_ptr<DevConfig> devConfig,
                                            QList<std::shared_ptr<Interceptor>> interceptors, Flavor flavor,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(90));

}  // namespace tavix
