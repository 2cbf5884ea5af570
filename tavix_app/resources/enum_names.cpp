/*
 * Answers QML's request for the label of an enum value: each method hands its integer and table to
 * one helper. No state is kept, so the language depends solely on the l10n passed in.
 */
#include "tavix_app/resources/enum_names.h"

#include "tavix_app/resources/language_flags.h"
#include "tavix_app/resources/priority_feedback.h"
#include "tavix_app/resources/settings_menu_items.h"
#include "tavix_app/resources/sidebar_items.h"
#include "tavix_app/resources/support_department_type.h"
#include "tavix_app/resources/tab_variant_servers.h"

namespace tavix {

namespace {

// The anonymous namespace keeps this template local, so a helper of the same name in another
// source file does not clash with it.
template <typename E>
QString nameOf(int value, const AppLocalizations* l10n, QString (*fetch)(E, const AppLocalizations&))
{
    // Without a table fetch is not called, as *l10n would dereference null.
    return l10n ? fetch(static_cast<E>(value), *l10n) : QString();
}

}  // namespace

QString EnumNames::sidebarItems(int item, AppLocalizations* l10n) const
{
    return nameOf(item, l10n, &SidebarItems::fetchName);
}

QString EnumNames::settingsMenuItems(int item, AppLocalizations* l10n) const
{
    return nameOf(item, l10n, &SettingsMenuItems::fetchName);
}

QString EnumNames::tabVariantServers(int tab, AppLocalizations* l10n) const
{
    return nameOf(tab, l10n, &TabVariantServers::fetchName);
}

QString EnumNames::supportDepartmentType(int type, AppLocalizations* l10n) const
{
    return nameOf(type, l10n, &SupportDepartmentType::fetchName);
}

QString EnumNames::priorityFeedback(int value, AppLocalizations* l10n) const
{
    return nameOf(value, l10n, &PriorityFeedback::fetchName);
}

// The integer follows the enum's order: 3 is german and gives l10n.germany().
QString EnumNames::languageFlags(int language, AppLocalizations* l10n) const
{
    return nameOf(language, l10n, &LanguageFlags::fetchName);
}

}  // namespace tavix
