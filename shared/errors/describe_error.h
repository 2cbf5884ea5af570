#pragma once

#include <QString>

#include <exception>

namespace tavix {

// Text of any thrown value, for messages and logs ("" for none).
QString describeError(std::exception_ptr error);

}  // namespace tavix
