/*
 * Phones set only the page side padding; the margins and panel gap stay zero.
 */
#pragma once

#include "tavix_app/resources/general_constants_interface.h"

namespace tavix {

class GeneralPhoneConstants final : public GeneralConstantsInterface {
public:
    GeneralPhoneConstants() { pageSidePadding = 15; }
};

}  // namespace tavix
