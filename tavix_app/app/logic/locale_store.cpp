/*
 * Relays the language state of the shared service to the screens. The service's signals are
 * re-emitted under this object's names and the getters read the service directly, so no value is
 * cached here; changes are handed to the service.
 */
#include "tavix_app/app/logic/locale_store.h"

#include "shared/async/spawn.h"

namespace tavix {

LocaleStore::LocaleStore(std::shared_ptr<LocaleService> service, QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
    connect(m_service.get(), &LocaleService::selectedLanguageChanged, this, &LocaleStore::selectedLanguageChanged);
    connect(m_service.get(), &LocaleService::languageCodeChanged, this, &LocaleStore::selectLocalizationChanged);
    connect(m_service.get(), &LocaleService::isLoadingChanged, this, &LocaleStore::isLoadingLocaleChanged);
}

QCoro::Task<> LocaleStore::changeLocalization(LanguageFlags::Value language)
{
    co_await m_service->changeLocalization(language);
}

void LocaleStore::chooseLanguage(LanguageFlags::Value language)
{
    spawn(changeLocalization(language), QStringLiteral("LocaleStore.changeLocalization"));
}

}  // namespace tavix
