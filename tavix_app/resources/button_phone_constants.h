/*
 * Phone button sizes: the connect button's radius is 198, the rest stays as in the base.
 */
#pragma once

#include "tavix_app/resources/button_constants_interface.h"

namespace tavix {

class ButtonPhoneConstants final : public ButtonConstantsInterface {
public:
    ButtonPhoneConstants() { connectButtonRadius = 198; }
};

}  // namespace tavix
