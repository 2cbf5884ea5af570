/*
 * Desktop button sizes: the connect button's radius is 250, the rest stays as in the base.
 */
#pragma once

#include "tavix_app/resources/button_constants_interface.h"

namespace tavix {

class ButtonDesktopConstants final : public ButtonConstantsInterface {
public:
    ButtonDesktopConstants() { connectButtonRadius = 250; }
};

}  // namespace tavix
