#pragma once

#include "tavix_app/resources/settings_menu_items.h"

#include <QString>

namespace tavix {

// One row of a menu: the entry and the text beside its name ("" for none).
struct MenuButtonConfig {
    SettingsMenuItems::Value item = SettingsMenuItems::settings;
    QString additionalText;

    bool operator==(const MenuButtonConfig&) const = default;
};

}  // namespace tavix
