/*
 * Relays the scope's currentChanged as tChanged and reads the table afresh in t(), null until one
 * is loaded.
 */
#include "tavix_app/l10n/l10n.h"

#include "tavix_app/l10n/localization_scope.h"

namespace tavix {

L10n::L10n(QObject* parent) : QObject(parent)
{
    connect(&LocalizationScope::instance(), &LocalizationScope::currentChanged, this, &L10n::tChanged);
}

AppLocalizations* L10n::t() const
{
    return LocalizationScope::instance().current();
}

}  // namespace tavix
