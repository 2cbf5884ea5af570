/*
 * Sets the arrow icons of the phone layout's settings rows, with one image serving both kinds of
 * row.
 */
#pragma once

#include "tavix_app/resources/settings_menu_item_constants.h"

namespace tavix {

class SettingsPhoneMenuItemConstants final : public SettingsMenuItemConstants {
public:
    SettingsPhoneMenuItemConstants()
    {
        selectedArrowIcon = QStringLiteral("assets/icons/arrow_right.svg");
        selectableArrowIcon = selectedArrowIcon;
    }
};

}  // namespace tavix
