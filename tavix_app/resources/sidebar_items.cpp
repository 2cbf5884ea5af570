/*
 * Supplies the localised caption of a navigation destination and, through enumText, its text form.
 */
#include "tavix_app/resources/sidebar_items.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::SidebarItems {

QString fetchName(Value item, const AppLocalizations& l10n)
{
    switch (item) {
    case home: return l10n.navigationHome();
    case servers: return l10n.navigationServers();
    case settings: return l10n.settingsTitle();
    case personalSettings: return l10n.navigationAccount();
    case vip: return l10n.navigationVip();
    }
    // A value outside the enum has no caption and yields a null string.
    return {};
}

QString toString(Value item)
{
    return enumText(item);
}

}  // namespace tavix::SidebarItems
