/*
 * Resolves the interface language at start and on request, then publishes code, enumeration value
 * and loading flag together. init goes through fetchLocalization, which reads the stored code and
 * falls back to the system's language; both that path and changeLocalization hand their result to
 * apply, where the observable fields are set. A change starts its write before observers hear of
 * it, and drops and reloads the remote configuration once the write is done.
 */
#include "tavix_app/app/logic/locale_service.h"

#include "domain/src/use_cases/main/fetch_localization_use_case.h"
#include "domain/src/use_cases/main/update_localization_use_case.h"
#include "shared/async/spawn.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "shared/state/action_scope.h"
#include "tavix_app/app/app_config/app_config_source.h"

#include <array>

namespace tavix {

namespace {

const QString logName = QStringLiteral("LocaleService");

// The candidates languageForCode searches. A language left out here is not found by its code, and
// fetchLocalization then selects English for it.
constexpr std::array allLanguages{LanguageFlags::russia, LanguageFlags::english, LanguageFlags::french,
                                  LanguageFlags::german,  LanguageFlags::spanish, LanguageFlags::turkish};

}  // namespace

LocaleService::LocaleService(std::shared_ptr<FetchLocalizationUseCase> fetchLocalization,
                             std::shared_ptr<UpdateLocalizationUseCase> updateLocalization,
                             std::shared_ptr<AppConfigSource> appConfig, QLocale systemLocale, QObject* parent)
    : QObject(parent),
      m_fetchLocalization(std::move(fetchLocalization)),
      m_updateLocalization(std::move(updateLocalization)),
      m_appConfig(std::move(appConfig)),
      m_systemLocale(std::move(systemLocale))
{
}

LocaleService::~LocaleService() = default;

std::optional<LanguageFlags::Value> LocaleService::languageForCode(const QString& code)
{
    for (const auto language : allLanguages) {
        if (LanguageFlags::languageCode(language).compare(code, Qt::CaseInsensitive) == 0) {
            return language;
        }
    }
    return std::nullopt;
}

QCoro::Task<> LocaleService::init()
{
    co_await fetchLocalization();
}

QCoro::Task<QString> LocaleService::storedCode()
{
    // A local read that fails must not leave the window empty for good: treat it as no choice.
    try {
        // Awaited inside the try, so a failure during the read is caught here and not in the
        // caller.
        co_return co_await m_fetchLocalization->execute();
    } catch (...) {
        Log::e(QStringLiteral("Reading the stored language failed: ") + describeError(std::current_exception()), logName);
    }
    co_return QString();
}

QCoro::Task<> LocaleService::fetchLocalization()
{
    QString code = co_await storedCode();
    if (code.isEmpty()) {
        const QString system = QLocale::languageToCode(m_systemLocale.language());
        const LanguageFlags::Value language = languageForCode(system).value_or(LanguageFlags::english);
        // Stores the fallback like a user's choice, so a later start finds a code. It runs on its
        // own: start-up waits neither for the write nor for the configuration reload.
        spawn(changeLocalization(language), logName);
        code = LanguageFlags::languageCode(language).toString();
    }
    // A stored code outside the list is still published unchanged as languageCode, with English as
    // selectedLanguage.
    apply(code, languageForCode(code).value_or(LanguageFlags::english));
}

QCoro::Task<> LocaleService::changeLocalization(LanguageFlags::Value language)
{
    const QString code = LanguageFlags::languageCode(language).toString();
    // The write starts first: requests carry the stored language, so a reload that observers
    // start on the new code must already find it stored.
    QCoro::Task<> persisted = m_updateLocalization->execute(code);
    apply(code, language);
    // When the write fails, the exception leaves here: the new language stays shown and the
    // configuration is not reloaded.
    co_await std::move(persisted);
    m_appConfig->invalidate();
    spawn(m_appConfig->refresh(), logName);
}

void LocaleService::apply(const QString& code, LanguageFlags::Value language)
{
    // One action: observers never see the loading flag flip once the first resolution is done.
    runInAction([&] {
        setState(m_isLoading, true, [this] { emit isLoadingChanged(); });
        setState(m_languageCode, code, [this] { emit languageCodeChanged(); });
        setState(m_selectedLanguage, language, [this] { emit selectedLanguageChanged(); });
        setState(m_isLoading, false, [this] { emit isLoadingChanged(); });
    });
}

}  // namespace tavix
