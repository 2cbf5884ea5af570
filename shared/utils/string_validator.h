#pragma once

#include <QString>

namespace tavix {

class StringValidator {
public:
    // The strict e-mail check of the sign-in and registration forms.
    static bool validateEmail(const QString& text);
};

}  // namespace tavix
