#pragma once

#include <QString>

namespace tavix {

class StringValidator {
public:
    // Strict on purpose: a typo caught here saves a round trip and a confusing server error.
    static bool validateEmail(const QString& text);
};

}  // namespace tavix
