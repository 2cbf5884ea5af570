#pragma once

#include <QString>

namespace tavix {

// Arrow icons of the settings menu rows.
class SettingsMenuItemConstants {
public:
    virtual ~SettingsMenuItemConstants() = default;
    QString selectedArrowIcon;    // the selected menu row
    QString selectableArrowIcon;  // a row that opens a choice (country)
};

}  // namespace tavix
