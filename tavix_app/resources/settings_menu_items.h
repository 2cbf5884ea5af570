#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace tavix::SettingsMenuItems {
Q_NAMESPACE
QML_ELEMENT

// Entries of the settings and personal-settings menus.
enum Value {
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
Q_ENUM_NS(Value)

// The menu icon; "" for the two list entries.
constexpr QStringView iconPath(Value item)
{
    switch (item) {
    case vip: return u"assets/desktop_icons/premium.svg";
    case mySubscriptions: return u"assets/desktop_icons/premium.svg";
    case settings: return u"assets/desktop_icons/settings_menu.svg";
    case moreActions: return u"assets/icons/www.svg";
    case settingsList: return u"";
    case personalSettingsList: return u"";
    case faq: return u"assets/desktop_icons/question.svg";
    case contacts: return u"assets/desktop_icons/send.svg";
    case support: return u"assets/desktop_icons/support.svg";
    case about: return u"assets/desktop_icons/logo_white.svg";
    case appLogs: return u"assets/icons/task-square.svg";
    case v2rayLogs: return u"assets/icons/task-square.svg";
    case balance: return u"assets/desktop_icons/balance.svg";
    case refferals: return u"assets/desktop_icons/refferal.svg";
    case devices: return u"assets/icons/device.svg";
    case connectionHistory: return u"assets/icons/connection_history.svg";
    case account: return u"assets/desktop_icons/account.svg";
    case exit: return u"assets/desktop_icons/logout.svg";
    }
    return {};
}

// The route of the entry's menu section ("/settings", "/personal_settings" or ""); the phone layout
// reads it to choose between pushing and replacing the page.
constexpr QStringView sectionRoute(Value item)
{
    switch (item) {
    case mySubscriptions:
    case balance:
    case refferals:
    case devices:
    case connectionHistory:
    case account:
        return u"/personal_settings";
    case settingsList:
    case personalSettingsList:
    case exit:
        return u"";
    case vip:
    case settings:
    case moreActions:
    case faq:
    case contacts:
    case support:
    case about:
    case appLogs:
    case v2rayLogs:
        return u"/settings";
    }
    return {};
}

// The two log entries read the same Russian texts in every language.
QString fetchName(Value item, const AppLocalizations& l10n);
QString toString(Value item);

}  // namespace tavix::SettingsMenuItems
