#pragma once

#include "tavix_app/resources/language_flags.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>

namespace tavix {

class AppConfigSource;
class FetchLocalizationUseCase;
class UpdateLocalizationUseCase;

// Decides the interface language: the stored choice, else the system's language when it is one
// of ours, else English. A change is persisted and reloads the language-bound remote configuration.
class LocaleService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)
    Q_PROPERTY(tavix::LanguageFlags::Value selectedLanguage READ selectedLanguage NOTIFY selectedLanguageChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    LocaleService(std::shared_ptr<FetchLocalizationUseCase> fetchLocalization,
                  std::shared_ptr<UpdateLocalizationUseCase> updateLocalization, std::shared_ptr<AppConfigSource> appConfig,
                  QLocale systemLocale, QObject* parent = nullptr);
    ~LocaleService() override;

    QString languageCode() const { return m_languageCode; }
    LanguageFlags::Value selectedLanguage() const { return m_selectedLanguage; }
    bool isLoading() const { return m_isLoading; }

    QCoro::Task<> init();
    QCoro::Task<> fetchLocalization();
    QCoro::Task<> changeLocalization(LanguageFlags::Value language);

    // The language whose code matches `code` ignoring case; none when no language does.
    static std::optional<LanguageFlags::Value> languageForCode(const QString& code);

signals:
    void languageCodeChanged();
    void selectedLanguageChanged();
    void isLoadingChanged();

private:
    QCoro::Task<QString> storedCode();
    void apply(const QString& code, LanguageFlags::Value language);

    std::shared_ptr<FetchLocalizationUseCase> m_fetchLocalization;
    std::shared_ptr<UpdateLocalizationUseCase> m_updateLocalization;
    std::shared_ptr<AppConfigSource> m_appConfig;
    QLocale m_systemLocale;
    QString m_languageCode;
    LanguageFlags::Value m_selectedLanguage = LanguageFlags::english;
    bool m_isLoading = true;
};

}  // namespace tavix
