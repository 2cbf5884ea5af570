#pragma once

#include "tavix_app/resources/colors_mode_interface.h"

namespace tavix {

// The light palette of the phone form factor.
class LightPhoneModeColors final : public ColorsModeInterface {
public:
    LightPhoneModeColors()
    {
        inactiveSwitchColor = QColor::fromRgba(0xFFD9D9D9);
        orangeGradientStart = QColor::fromRgba(0xFFD9AE36);
        orangeGradientEnd = QColor::fromRgba(0xFFD4783C);
    }
};

}  // namespace tavix
