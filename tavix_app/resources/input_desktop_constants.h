/*
 * Desktop text fields keep the base corner radius of 10.
 */
#pragma once

#include "tavix_app/resources/input_constants_interface.h"

namespace tavix {

class InputDesktopConstants final : public InputConstantsInterface {};

}  // namespace tavix
