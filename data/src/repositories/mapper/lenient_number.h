#pragma once

#include <QString>

#include <optional>

namespace tavix {

// Number readers for members the service sends in more than one form. None of them casts a value
// outside the 64-bit range: such a value is no number.
class LenientNumber {
public:
    // A finite value truncated toward zero, when it fits a signed 64-bit integer.
    static std::optional<qint64> truncated(double value);
    // An integer literal: white space around it, an optional sign, then decimal digits or "0x"
    // and hexadecimal digits. A leading 0 is a decimal digit (never octal).
    static std::optional<qint64> integerLiteral(const QString& text);
};

}  // namespace tavix
