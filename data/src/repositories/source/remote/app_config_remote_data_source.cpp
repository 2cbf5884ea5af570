/*
 * Passes a configuration query on to the fetcher it was given and returns the result, adding no
 * caching or error handling.
 */
#include "data/src/repositories/source/remote/app_config_remote_data_source.h"

namespace tavix {

AppConfigRemoteDataSource::AppConfigRemoteDataSource(std::shared_ptr<AppConfigFetcher> apiService)
    : m_apiService(std::move(apiService))
{
}

QCoro::Task<AppConfigData> AppConfigRemoteDataSource::fetchConfig(AppConfigQuery query)
{
    co_return co_await m_apiService->fetchConfig(std::move(query));
}

}  // namespace tavix
