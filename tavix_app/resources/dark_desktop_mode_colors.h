#pragma once

#include "tavix_app/resources/colors_mode_interface.h"

namespace tavix {

// The palette that Windows always reads.
class DarkDesktopModeColors final : public ColorsModeInterface {
public:
    DarkDesktopModeColors()
    {
        // The shared values are this palette's own.
    }
};

}  // namespace tavix
