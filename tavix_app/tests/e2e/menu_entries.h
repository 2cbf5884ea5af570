#pragma once

#include <QString>

namespace tavix::e2e {

// The flows do not link the program, so the numbers its shell puts into objectNames are kept here
// once. They follow the program's SidebarItems and SettingsMenuItems (tavix_app/resources), in
// the same order.

// Destinations of the shell's navigation bar.
enum class SidebarEntry { home, servers, settings, personalSettings, vip };

// Entries of the settings and personal-settings menus.
enum class MenuEntry {
    vip,
    mySubscriptions,
    settings,
    moreActions,
    settingsList,
    personalSettingsList,
    faq,
    contacts,
    support,
    about,
    appLogs,
    v2rayLogs,
    balance,
    refferals,
    devices,
    connectionHistory,
    account,
    exit,
};

// The objectName of the navigation bar's entry.
inline QString sidebarItem(SidebarEntry entry)
{
    return QStringLiteral("navigation_item_%1").arg(static_cast<int>(entry));
}

// The objectName of a menu's entry.
inline QString menuItem(MenuEntry entry)
{
    return QStringLiteral("menuItem_%1").arg(static_cast<int>(entry));
}

}  // namespace tavix::e2e
