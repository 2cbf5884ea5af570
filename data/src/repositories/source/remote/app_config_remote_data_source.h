#pragma once

#include "data/src/repositories/source/remote/app_config_fetcher.h"

#include <memory>

namespace tavix {

// Forwards to the API service; failures pass through unchanged.
class AppConfigRemoteDataSource {
public:
    explicit AppConfigRemoteDataSource(std::shared_ptr<AppConfigFetcher> apiService);

    QCoro::Task<AppConfigData> fetchConfig(AppConfigQuery query);

private:
    std::shared_ptr<AppConfigFetcher> m_apiService;
};

}  // namespace tavix
