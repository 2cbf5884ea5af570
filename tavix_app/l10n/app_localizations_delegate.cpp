/*
 * Tells which interface languages have a text table and creates the table for a locale. Only the
 * language code counts, so de_AT is served as "de".
 */
#include "tavix_app/l10n/app_localizations_delegate.h"

#include "tavix_app/l10n/lookup_app_localizations.h"

namespace tavix {

const AppLocalizationsDelegate AppLocalizations::delegate{};

QStringList AppLocalizationsDelegate::supportedLanguages()
{
    // Each code here needs its branch in lookupAppLocalizations; without one, isSupported says yes
    // and load throws.
    return {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
            QStringLiteral("fr"), QStringLiteral("ru"), QStringLiteral("tr")};
}

bool AppLocalizationsDelegate::isSupported(const QLocale& locale) const
{
    return supportedLanguages().contains(QLocale::languageToCode(locale.language()));
}

std::unique_ptr<AppLocalizations> AppLocalizationsDelegate::load(const QLocale& locale) const
{
    return lookupAppLocalizations(locale);
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate&) const
{
    return false;
}

}  // namespace tavix
