/*
 * Gives each settings menu entry its text: fetchName chooses the localised title, and toString
 * passes the value to enumText.
 */
#include "tavix_app/resources/settings_menu_items.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::SettingsMenuItems {

QString fetchName(Value item, const AppLocalizations& l10n)
{
    switch (item) {
    case vip: return l10n.subscriptions();
    case mySubscriptions: return l10n.mySubscriptions();
    // These three values share one title, so a title cannot be mapped back to its entry.
    case settings:
    case settingsList:
    case personalSettingsList:
        return l10n.settingsTitle();
    case moreActions: return l10n.moreFeatures();
    case faq: return l10n.faq();
    case contacts: return l10n.contactTitle();
    case support: return l10n.support();
    case about: return l10n.about();
    case appLogs: return QStringLiteral("Логи приложения");
    case v2rayLogs: return QStringLiteral("Логи ядра");
    case balance: return l10n.balanceTitle();
    case refferals: return l10n.refferalTitle();
    case devices: return l10n.myDevices();
    case connectionHistory: return l10n.connectionHistory();
    case account: return l10n.account();
    case exit: return l10n.logoutTitle();
    }
    // Only a value outside the enum gets here. With no default case, a compiler that warns about
    // switches can report a new entry without a title.
    return {};
}

QString toString(Value item)
{
    return enumText(item);
}

}  // namespace tavix::SettingsMenuItems
