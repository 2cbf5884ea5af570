/*
 * Fetches the application configuration with one GET request. The query's entries become URL
 * parameters, and the reply's raw text is decoded into the configuration.
 */
#include "data/src/repositories/source/remote/app_config_api_service.h"

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

#include <source_location>

namespace tavix {

AppConfigApiService::AppConfigApiService(std::shared_ptr<RestApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<AppConfigData> AppConfigApiService::fetchConfig(AppConfigQuery query)
{
    RequestOptions options =
        m_client->httpClient().compose(QStringLiteral("GET"), QStringLiteral("/app/config"), std::source_location::current());
    for (const auto& [key, value] : query) {
        options.queryParameters.append({key, value.toString()});
    }
    std::exception_ptr error;
    try {
        const HttpResponse response = co_await m_client->fetch(std::move(options));
        // Decoded from the reply's text: the parsed object no longer tells 600 from 600.0.
        co_return AppConfigData::fromJsonText(response.rawBody);
    } catch (...) {
        // Covers decoding as well as the request, so a malformed reply also leaves through the
        // client's failure(), which builds the exception thrown below.
        error = std::current_exception();
    }
    throw m_client->failure(error, true);
}

}  // namespace tavix
