/*
 * Passes requests for countries, questions and localization to one shared remote source and
 * returns its tasks directly. Arguments are moved along, and no result is kept or changed here.
 */
#include "data/src/repositories/source/main_repository_impl.h"

#include "data/src/repositories/source/remote/main_remote_data_source.h"

namespace tavix {

LocaleRepositoryImpl::LocaleRepositoryImpl(std::shared_ptr<MainRemoteDataSource> remote) : m_remote(std::move(remote)) {}

QCoro::Task<Either<PaginationModel<ServerCountryModel>>> LocaleRepositoryImpl::fetchVpnCountries(QueryMap query)
{
    return m_remote->fetchVpnCountries(std::move(query));
}

QCoro::Task<Either<PaginationModel<FaqModel>>> LocaleRepositoryImpl::fetchFAQList(QString languageCode, QueryMap query)
{
    return m_remote->fetchFAQList(std::move(languageCode), std::move(query));
}

// No Either wraps the text, so an exception inside the source's task would surface where the
// caller awaits it.
QCoro::Task<QString> LocaleRepositoryImpl::fetchLocalization()
{
    return m_remote->fetchLocalization();
}

QCoro::Task<> LocaleRepositoryImpl::updateLocalization(QString languageCode)
{
    return m_remote->updateLocalization(std::move(languageCode));
}

}  // namespace tavix
