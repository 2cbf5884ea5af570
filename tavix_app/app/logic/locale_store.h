#pragma once

#include "tavix_app/app/logic/locale_service.h"

#include <memory>

namespace tavix {

// The screens' view of the language choice; every instance reads the one LocaleService.
class LocaleStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::LanguageFlags::Value selectedLanguage READ selectedLanguage NOTIFY selectedLanguageChanged)
    Q_PROPERTY(QString selectLocalization READ selectLocalization NOTIFY selectLocalizationChanged)
    Q_PROPERTY(bool isLoadingLocale READ isLoadingLocale NOTIFY isLoadingLocaleChanged)
public:
    explicit LocaleStore(std::shared_ptr<LocaleService> service, QObject* parent = nullptr);

    LanguageFlags::Value selectedLanguage() const { return m_service->selectedLanguage(); }
    QString selectLocalization() const { return m_service->languageCode(); }
    bool isLoadingLocale() const { return m_service->isLoading(); }

    QCoro::Task<> changeLocalization(LanguageFlags::Value language);
    // The language page's tap: runs changeLocalization on its own.
    Q_INVOKABLE void chooseLanguage(tavix::LanguageFlags::Value language);

signals:
    void selectedLanguageChanged();
    void selectLocalizationChanged();
    void isLoadingLocaleChanged();

private:
    std::shared_ptr<LocaleService> m_service;
};

}  // namespace tavix
