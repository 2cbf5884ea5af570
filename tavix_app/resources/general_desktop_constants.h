/*
 * Fills in the desktop paddings and panel gap, which the base leaves at zero.
 */
#pragma once

#include "tavix_app/resources/general_constants_interface.h"

namespace tavix {

class GeneralDesktopConstants final : public GeneralConstantsInterface {
public:
    GeneralDesktopConstants()
    {
        shellPadding = QMarginsF(25, 25, 25, 25);
        // QMarginsF takes left, top, right, bottom, so 10.25 is the right side.
        listContentPadding = QMarginsF(17.5, 25, 10.25, 25);
        pageSidePadding = 24;
        panelGap = 16;
    }
};

}  // namespace tavix
