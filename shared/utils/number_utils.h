#pragma once

#include <QString>

namespace tavix {

class NumberUtils {
public:
    // "#,##0.00" with ru_RU symbols: no-break space groups, comma decimals, whatever the UI language.
    static QString formatPrice(double value);
};

}  // namespace tavix
