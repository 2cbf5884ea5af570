/*
 * Supplies the localised caption of a server list tab and, through enumText, its text form.
 */
#include "tavix_app/resources/tab_variant_servers.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::TabVariantServers {

QString fetchName(Value tab, const AppLocalizations& l10n)
{
    switch (tab) {
    case country: return l10n.countyTitle();
    case favourites: return l10n.favouriteTitle();
    }
    return {};
}

QString toString(Value tab)
{
    return enumText(tab);
}

}  // namespace tavix::TabVariantServers
