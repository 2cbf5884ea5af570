/*
 * Serves country and FAQ pages from the API and the interface language from the preferences. The
 * two page calls give the service's task to RemoteCallGuard together with a mapper from reply
 * items to domain models, and their outcome is an Either. The language methods use the preferences
 * alone.
 */
#include "data/src/repositories/source/remote/main_remote_data_source.h"

#include "data/src/repositories/mapper/country_data_mapper.h"
#include "data/src/repositories/mapper/faq_data_mapper.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/item_page_mapper.h"
#include "data/src/repositories/source/remote/main_remote_service.h"
#include "data/src/repositories/source/remote/remote_call_guard.h"

namespace tavix {

MainRemoteDataSource::MainRemoteDataSource(std::shared_ptr<MainApiService> api, std::shared_ptr<AppPreferences> preferences)
    : m_api(std::move(api)), m_preferences(std::move(preferences))
{
}

QCoro::Task<Either<PaginationModel<ServerCountryModel>>> MainRemoteDataSource::fetchVpnCountries(QueryMap query)
{
    // page takes the item mapper as a template argument, and CountryData is spelled out because a
    // function's address offers no argument to deduce it from.
    return RemoteCallGuard::run(m_api->fetchVpnCountries(std::move(query)), &ItemPageMapper::page<&CountryDataMapper::toModel, CountryData>);
}

QCoro::Task<Either<PaginationModel<FaqModel>>> MainRemoteDataSource::fetchFAQList(QString languageCode, QueryMap query)
{
    return RemoteCallGuard::run(m_api->fetchFAQList(std::move(languageCode), std::move(query)), &ItemPageMapper::page<&FaqDataMapper::toModel, FaqData>);
}

QCoro::Task<QString> MainRemoteDataSource::fetchLocalization()
{
    co_return m_preferences->localization();
}

QCoro::Task<> MainRemoteDataSource::updateLocalization(QString languageCode)
{
    co_await m_preferences->saveLocalization(std::move(languageCode));
}

}  // namespace tavix
