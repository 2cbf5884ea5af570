/*
 * Decides which settings entries are shown, what extra text each row carries and whether the menu
 * counts as loading. SettingsMenuModel sends the settings entries through shownSettingsEntries and
 * then build, and the personal entries straight to build; isLoading is asked separately. The
 * results depend only on the arguments, including the billing hook's current text.
 */
#include "tavix_app/app/settings/settings_menu_rows.h"

#include "tavix_app/app/logic/billing_hook.h"

namespace tavix {

QString SettingsMenuRows::additionalText(SettingsMenuItems::Value item, const QString& menuInfo,
                                         const BillingHook* billing)
{
    switch (item) {
    case SettingsMenuItems::mySubscriptions: return menuInfo;
    // A missing hook gives an empty text; the row itself stays.
    case SettingsMenuItems::balance: return billing != nullptr ? billing->balanceText() : QString();
    case SettingsMenuItems::refferals: return QStringLiteral("10%");
    default: return {};
    }
}

QList<MenuButtonConfig> SettingsMenuRows::build(const QList<SettingsMenuItems::Value>& entries,
                                                const QString& menuInfo, const BillingHook* billing)
{
    QList<MenuButtonConfig> rows;
    rows.reserve(entries.size());
    for (SettingsMenuItems::Value item : entries) {
        rows.append(MenuButtonConfig{item, additionalText(item, menuInfo, billing)});
    }
    return rows;
}

QList<SettingsMenuItems::Value> SettingsMenuRows::shownSettingsEntries(const QList<SettingsMenuItems::Value>& entries,
                                                                       const Filter& filter)
{
    QList<SettingsMenuItems::Value> shown;
    for (SettingsMenuItems::Value item : entries) {
        const bool isLog = item == SettingsMenuItems::appLogs || item == SettingsMenuItems::v2rayLogs;
        if (isLog && !filter.devLogsEnabled) {
            continue;
        }
        // Either flag is enough to keep the row: the shell sets keepMoreActions, a menu page
        // relies on hasPlansLink. The remaining entries keep their order.
        if (item == SettingsMenuItems::moreActions && !filter.keepMoreActions && !filter.hasPlansLink) {
            continue;
        }
        shown.append(item);
    }
    return shown;
}

bool SettingsMenuRows::isLoading(const LoadingInputs& inputs)
{
    // The order of the checks matters: a loading user outweighs a VPN error, and the error
    // outweighs the id. A failed VPN start with id 0 thus gives false, and the menu does not stay
    // locked.
    if (inputs.isLoadingInitUser) {
        return true;
    }
    if (inputs.isErrorInitVPN) {
        return false;
    }
    return inputs.isLoadingInitVPN || inputs.selectedServerId == 0;
}

}  // namespace tavix
