#pragma once

#include "data/src/repositories/model/country_data.h"
#include "data/src/repositories/model/faq_data.h"
#include "data/src/repositories/source/remote/client/base/item_array_response.h"
#include "domain/src/repositories/request_map.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace tavix {

class RestApiClient;

// The country and question lists.
class MainApiService {
public:
    explicit MainApiService(std::shared_ptr<RestApiClient> client);
    virtual ~MainApiService() = default;

    virtual QCoro::Task<ItemArrayResponse<CountryData>> fetchVpnCountries(QueryMap query);
    // The access-token interceptor sets "Accept-Language" after this, so its value is the one sent.
    virtual QCoro::Task<ItemArrayResponse<FaqData>> fetchFAQList(QString languageCode, QueryMap query);

private:
    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
