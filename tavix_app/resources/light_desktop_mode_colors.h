#pragma once

#include "tavix_app/resources/colors_mode_interface.h"

namespace tavix {

// Chosen for a light brightness, which neither application theme has.
class LightDesktopModeColors final : public ColorsModeInterface {
public:
    LightDesktopModeColors()
    {
        inactiveSwitchColor = QColor::fromRgba(0xFFD9D9D9);
    }
};

}  // namespace tavix
