#pragma once

#include "tavix_app/resources/colors_mode_interface.h"

namespace tavix {

// The dark palette of the phone form factor.
class DarkPhoneModeColors final : public ColorsModeInterface {
public:
    DarkPhoneModeColors()
    {
        // Same as the dark desktop palette.
    }
};

}  // namespace tavix
