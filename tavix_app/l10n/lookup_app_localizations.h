#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QLocale>

#include <memory>

namespace tavix {

// A new table for the locale's language code ("de", "en", "es", "fr", "ru", "tr"); country and script
// are not consulted. Throws UnsupportedLocaleError for any other language.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale);

}  // namespace tavix
