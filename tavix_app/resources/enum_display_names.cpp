/*
 * Turns the plain integers that QML passes for enum values into localised names. Each method
 * routes its call through one template, which checks the table, casts the integer and calls the
 * matching fetchName.
 */
#include "tavix_app/resources/enum_display_names.h"

#include "tavix_app/resources/language_flags.h"
#include "tavix_app/resources/priority_feedback.h"
#include "tavix_app/resources/settings_menu_items.h"
#include "tavix_app/resources/sidebar_items.h"
#include "tavix_app/resources/support_department_type.h"
#include "tavix_app/resources/tab_variant_servers.h"

namespace tavix {

namespace {

// E is deduced from fetch alone, since value is a plain int, so callers need not name the enum.
template <typename E>
QString nameOf(int value, const AppLocalizations* l10n, QString (*fetch)(E, const AppLocalizations&))
{
    // The cast checks no range: languageFlags with 6 matches no case in its fetchName and gives an
    // empty string.
    return l10n ? fetch(static_cast<E>(value), *l10n) : QString();
}

}  // namespace

QString EnumDisplayNames::sidebarItems(int item, AppLocalizations* l10n) const
{
    return nameOf(item, l10n, &SidebarItems::fetchName);
}

QString EnumDisplayNames::settingsMenuItems(int item, AppLocalizations* l10n) const
{
    return nameOf(item, l10n, &SettingsMenuItems::fetchName);
}

QString EnumDisplayNames::tabVariantServers(int tab, AppLocalizations* l10n) const
{
    return nameOf(tab, l10n, &TabVariantServers::fetchName);
}

QString EnumDisplayNames::supportDepartmentType(int type, AppLocalizations* l10n) const
{
    return nameOf(type, l10n, &SupportDepartmentType::fetchName);
}

// value is the enumerator's index, not the number priority() returns: critical is 3 here but 4
// there.
QString EnumDisplayNames::priorityFeedback(int value, AppLocalizations* l10n) const
{
    return nameOf(value, l10n, &PriorityFeedback::fetchName);
}

QString EnumDisplayNames::languageFlags(int language, AppLocalizations* l10n) const
{
    return nameOf(language, l10n, &LanguageFlags::fetchName);
}

}  // namespace tavix
