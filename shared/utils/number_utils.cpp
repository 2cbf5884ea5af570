/*
 * Builds price text by hand from a fixed two-decimal form, so no locale setting affects it.
 */
#include "shared/utils/number_utils.h"

#include <cmath>

namespace tavix {

QString NumberUtils::formatPrice(double value)
{
    const QString fixed = QString::number(std::fabs(value), 'f', 2);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString integer = fixed.left(dot);
    const QString decimals = fixed.mid(dot + 1);
    QString grouped;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // 1234567 has seven digits, so separators go before i = 1 and i = 4.
        if (i > 0 && (integer.size() - i) % 3 == 0) {
            grouped += QChar(0x00A0);
        }
        grouped += integer[i];
    }
    // -0.004 rounds to 0.00 and gets no minus sign.
    const bool negative = value < 0 && fixed != QLatin1String("0.00");
    return (negative ? QStringLiteral("-") : QString()) + grouped + QLatin1Char(',') + decimals;
}

}  // namespace tavix
