/*
 * Passes the catalog service's state on to QML and ties the questions to the interface language.
 * Signals of the service are connected straight to signals of the same name here, and the getters
 * read the service on each call, so no second copy has to be kept in step. A language change
 * travels from the locale service through `onLanguage` to a page 1 reload.
 */
#include "tavix_app/app/catalog/catalog_store.h"

#include "shared/async/spawn.h"
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/logic/locale_service.h"

namespace tavix {

CatalogStore::CatalogStore(std::shared_ptr<CatalogService> service, std::shared_ptr<LocaleService> locale,
                           QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_locale(std::move(locale))
{
    // Taken from the member, as the `service` parameter is empty after the move.
    CatalogService* s = m_service.get();
    connect(s, &CatalogService::policyContentChanged, this, &CatalogStore::policyContentChanged);
    connect(s, &CatalogService::agreementContentChanged, this, &CatalogStore::agreementContentChanged);
    connect(s, &CatalogService::isLoadingFAQListChanged, this, &CatalogStore::isLoadingFAQListChanged);
    connect(s, &CatalogService::isMoreLoadingFAQListChanged, this, &CatalogStore::isMoreLoadingFAQListChanged);
    connect(m_locale.get(), &LocaleService::languageCodeChanged, this, &CatalogStore::onLanguage);
    // The connection reports later changes only, so a language already known is applied here by
    // hand.
    onLanguage();
}

CatalogStore::~CatalogStore() = default;

void CatalogStore::onLanguage()
{
    // With no language code yet nothing is requested, and the service stays with its current
    // language, initially "en".
    const QString code = m_locale->languageCode();
    if (!code.isEmpty()) {
        spawn(m_service->refreshFAQList(code), QStringLiteral("CatalogStore.refreshFAQList"));
    }
}

QString CatalogStore::policyContent() const
{
    return m_service->policyContent();
}

QString CatalogStore::agreementContent() const
{
    return m_service->agreementContent();
}

bool CatalogStore::isLoadingFAQList() const
{
    return m_service->isLoadingFAQList();
}

bool CatalogStore::isMoreLoadingFAQList() const
{
    return m_service->isMoreLoadingFAQList();
}

EntityListModel* CatalogStore::faqList() const
{
    return m_service->faqListModel();
}

EntityListModel* CatalogStore::vpnCountries() const
{
    return m_service->vpnCountriesModel();
}

EntityListModel* CatalogStore::allCountries() const
{
    return m_service->allCountriesModel();
}

}  // namespace tavix
