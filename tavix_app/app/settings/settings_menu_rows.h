#pragma once

#include "tavix_app/app/settings/menu_button_config.h"

#include <QList>

namespace tavix {

class BillingHook;

// What the two menus show: the rows with their additional texts, which entries a menu lists and
// when it shows its placeholder in place of the rows.
class SettingsMenuRows {
public:
    struct Filter {
        bool devLogsEnabled = false;
        bool keepMoreActions = true;  // false: only while the plans link gives an address
        bool hasPlansLink = false;
    };

    struct LoadingInputs {
        bool isLoadingInitUser = false;
        bool isLoadingInitVPN = false;
        bool isErrorInitVPN = false;
        qint64 selectedServerId = 0;
    };

    // `billing` may be null: no balance then.
    static QString additionalText(SettingsMenuItems::Value item, const QString& menuInfo, const BillingHook* billing);
    static QList<MenuButtonConfig> build(const QList<SettingsMenuItems::Value>& entries, const QString& menuInfo,
                                         const BillingHook* billing);
    // The settings menu's entries that are listed; the personal menu is never filtered.
    static QList<SettingsMenuItems::Value> shownSettingsEntries(const QList<SettingsMenuItems::Value>& entries,
                                                                const Filter& filter);
    // A failed VPN data load ends the placeholder, so settings, support and sign-out stay reachable.
    static bool isLoading(const LoadingInputs& inputs);
};

}  // namespace tavix
