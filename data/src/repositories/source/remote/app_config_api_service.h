#pragma once

#include "data/src/repositories/source/remote/app_config_fetcher.h"

#include <memory>

namespace tavix {

class RestApiClient;

// GET "/app/config" on the application-configuration client; the whole reply object is the
// configuration. Failures are the REST client's RemoteException.
class AppConfigApiService final : public AppConfigFetcher {
public:
    explicit AppConfigApiService(std::shared_ptr<RestApiClient> client);

    QCoro::Task<AppConfigData> fetchConfig(AppConfigQuery query) override;

private:
    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
