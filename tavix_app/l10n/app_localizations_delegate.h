#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QLocale>
#include <QStringList>

#include <memory>

namespace tavix {

// How the localization scope gets the table of a locale. Stateless; the one instance is
// AppLocalizations::delegate.
class AppLocalizationsDelegate {
public:
    // The six language codes, in this order.
    static QStringList supportedLanguages();

    bool isSupported(const QLocale& locale) const;
    // The table, ready at once (no later frame needed).
    std::unique_ptr<AppLocalizations> load(const QLocale& locale) const;
    // The tables never change, so a new delegate never asks for a reload.
    bool shouldReload(const AppLocalizationsDelegate& old) const;
};

}  // namespace tavix
