/*
 * Maps an interface language to its label and to its enum text.
 */
#include "tavix_app/resources/language_flags.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::LanguageFlags {

QString fetchName(Value language, const AppLocalizations& l10n)
{
    // There is no default case, so compilers can warn when a new language lacks one.
    switch (language) {
    case russia: return l10n.russia();
    // The table's entries are named after countries, so english reads usa().
    case english: return l10n.usa();
    case french: return l10n.france();
    case german: return l10n.germany();
    case spanish: return l10n.spain();
    case turkish: return l10n.turkey();
    }
    return {};
}

QString toString(Value language)
{
    return enumText(language);
}

}  // namespace tavix::LanguageFlags
