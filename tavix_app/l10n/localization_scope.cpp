/*
 * Keeps one table per language code and points m_current at the one in use; load and reset emit
 * currentChanged only when that pointer changes.
 */
#include "tavix_app/l10n/localization_scope.h"

#include "tavix_app/l10n/app_localizations_delegate.h"

namespace tavix {

LocalizationScope& LocalizationScope::instance()
{
    static LocalizationScope scope;
    return scope;
}

bool LocalizationScope::load(const QLocale& locale)
{
    if (!AppLocalizations::delegate.isSupported(locale))
        return false;
    const QString code = QLocale::languageToCode(locale.language());
    // A new code gets an empty entry here, filled just below; de_DE and de_AT share "de".
    auto& table = m_tables[code];
    if (!table)
        table = AppLocalizations::delegate.load(locale);
    if (m_current == table.get())
        return true;
    // Set before the signal, because receivers read current() again.
    m_current = table.get();
    emit currentChanged();
    return true;
}

void LocalizationScope::reset()
{
    if (!m_current)
        return;
    m_current = nullptr;
    emit currentChanged();
}

const AppLocalizations* AppLocalizations::of()
{
    return LocalizationScope::instance().current();
}

}  // namespace tavix
