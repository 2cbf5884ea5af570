#pragma once

#include "shared/errors/app_exception.h"

namespace tavix {

// A wait that can never finish because what it waited on has ended (the timers or the child
// processes of a session that is closing). The waiting work unwinds and goes no further.
class WaitEnded : public AppException {
public:
    const char* what() const noexcept override { return "the wait ended with what it waited on"; }
};

}  // namespace tavix
