/*
 * Picks the table class by language code and builds a new instance on each call, which the caller
 * owns. Reuse is left to LocalizationScope, which calls this through the delegate only for a code
 * it has no table for yet.
 */
#include "tavix_app/l10n/lookup_app_localizations.h"

#include "tavix_app/l10n/app_localizations_de.h"
#include "tavix_app/l10n/app_localizations_en.h"
#include "tavix_app/l10n/app_localizations_es.h"
#include "tavix_app/l10n/app_localizations_fr.h"
#include "tavix_app/l10n/app_localizations_ru.h"
#include "tavix_app/l10n/app_localizations_tr.h"
#include "tavix_app/l10n/unsupported_locale_error.h"

namespace tavix {

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale)
{
    const QString code = QLocale::languageToCode(locale.language());
    if (code == u"de")
        return std::make_unique<AppLocalizationsDe>();
    if (code == u"en")
        return std::make_unique<AppLocalizationsEn>();
    if (code == u"es")
        return std::make_unique<AppLocalizationsEs>();
    if (code == u"fr")
        return std::make_unique<AppLocalizationsFr>();
    if (code == u"ru")
        return std::make_unique<AppLocalizationsRu>();
    if (code == u"tr")
        return std::make_unique<AppLocalizationsTr>();
    // LocalizationScope::load asks isSupported first, so on that path this is reached only if
    // supportedLanguages() has a code without a branch above. The message names the locale with
    // underscores: "pt-PT" appears as "pt_PT".
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                       "The language list and the text tables disagree; please report this to TavixVPN support.")
            .arg(locale.bcp47Name().replace(u'-', u'_')));
}

}  // namespace tavix
