/*
 * Reads 64-bit integers from a double or from text, giving no value instead of overflowing or
 * accepting a partly valid literal.
 */
#include "data/src/repositories/mapper/lenient_number.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace tavix {

std::optional<qint64> LenientNumber::truncated(double value)
{
    // 2^63 is exactly representable; every double below it in magnitude fits after truncation.
    constexpr double limit = 9223372036854775808.0;
    // NaN would pass both range comparisons below, as each is false for it, and reach the cast.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    // The bounds are uneven because -2^63 fits the type and 2^63 does not.
    if (whole >= limit || whole < -limit) {
        return std::nullopt;
    }
    return static_cast<qint64>(whole);
}

std::optional<qint64> LenientNumber::integerLiteral(const QString& text)
{
    QStringView rest = QStringView(text).trimmed();
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == QLatin1Char('+') || rest.front() == QLatin1Char('-'))) {
        negative = rest.front() == QLatin1Char('-');
        rest = rest.mid(1);
    }
    int base = 10;
    // At least one character must follow the prefix; a bare "0x" stays decimal and fails at the
    // "x".
    if (rest.size() > 2 && rest.front() == QLatin1Char('0') && (rest[1] == QLatin1Char('x') || rest[1] == QLatin1Char('X'))) {
        base = 16;
        rest = rest.mid(2);
    }
    if (rest.isEmpty()) {
        return std::nullopt;
    }
    // Accumulated as a negative number, whose range is one wider than the positive one.
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (const QChar c : rest) {
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : base == 16 && c.unicode() < 128 && std::isxdigit(c.unicode())
                              ? std::tolower(c.unicode()) - 'a' + 10
                              : -1;
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        // Checked before multiplying, so the step below cannot overflow. In base 10 with value
        // -922337203685477580, digit 8 passes and reaches the minimum exactly, while digit 9 is
        // refused.
        if (value < (minimum + digit) / base) {
            return std::nullopt;
        }
        value = value * base - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so negating it would overflow.
        if (value == minimum) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

}  // namespace tavix
