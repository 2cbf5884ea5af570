/*
 * Points the settings menu's two arrows at the desktop icons.
 */
#pragma once

#include "tavix_app/resources/settings_menu_item_constants.h"

namespace tavix {

class SettingsDesktopMenuItemConstants final : public SettingsMenuItemConstants {
public:
    SettingsDesktopMenuItemConstants()
    {
        // QStringLiteral builds the string data at compile time, so these assignments allocate
        // nothing.
        selectedArrowIcon = QStringLiteral("assets/desktop_icons/bold_arrow_right.svg");
        selectableArrowIcon = QStringLiteral("assets/desktop_icons/tight_arrow_right.svg");
    }
};

}  // namespace tavix
