/*
 * Requests the country and FAQ lists through the REST client, with fromJson as the decoder of a
 * single item. Both calls take their query and the item-array reply form from listArgs, so a
 * change there affects both.
 */
#include "data/src/repositories/source/remote/main_remote_service.h"

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/query_map_encoder.h"

namespace tavix {

namespace {

RequestArgs listArgs(const QueryMap& query)
{
    RequestArgs args;
    args.queryParameters = QueryMapEncoder::toParameters(query);
    args.successResponseMapperType = SuccessResponseMapperType::itemArray;
    return args;
}

}  // namespace

MainApiService::MainApiService(std::shared_ptr<RestApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<ItemArrayResponse<CountryData>> MainApiService::fetchVpnCountries(QueryMap query)
{
    // This is not a coroutine: the client's task is handed straight back, so an exception while
    // building the arguments would leave the call directly and not through the task.
    return m_client->request<ItemArrayResponse<CountryData>>(RestMethod::get, QStringLiteral("/nation"), listArgs(query),
                                                             Decoder<CountryData>(&CountryData::fromJson));
}

QCoro::Task<ItemArrayResponse<FaqData>> MainApiService::fetchFAQList(QString languageCode, QueryMap query)
{
    RequestArgs args = listArgs(query);
    args.headers.append({QStringLiteral("Accept-Language"), languageCode});
    return m_client->request<ItemArrayResponse<FaqData>>(RestMethod::get, QStringLiteral("/faq"), std::move(args),
                                                         Decoder<FaqData>(&FaqData::fromJson));
}

}  // namespace tavix
