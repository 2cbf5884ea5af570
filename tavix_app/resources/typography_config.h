#pragma once

#include "tavix_app/resources/app_platform_config.h"

#include <QObject>

namespace tavix {

// Font metrics of one text-style token.
struct AppFontMetrics {
    double fontSize = 0;  // logical pixels
};

// The text-style tokens and their font sizes per form factor. Phone and desktop share one table
// in which every token's size is the number in its name.
class TypographyConfig {
    Q_GADGET

public:
    enum class TypographyToken {
        title40Bold, title32Bold, title30Bold, title24Bold, title16Bold, title18Bold, title28Bold,
        title28SemiBold, title20SemiBold, title22Bold, title22ExtraBold, title20Bold, title18SemiBold,
        title16SemiBold, headline20Medium, headline19Medium, headline18Medium, headline18Bold,
        headline16Medium, headline12Medium, headline11Bold, headline11SemiBold, headline11Regular,
        headline11Medium, headline8Medium, headline14Medium, body16Regular, body16Medium, body18Regular,
        body14Regular, body14Medium, body12Bold, body12Medium, body13Bold, body13SemiBold, body14SemiBold,
        body14Bold, caption10Regular, caption12Regular, caption12Medium, caption12Semibold, caption12Bold,
    };
    Q_ENUM(TypographyToken)

    // The metrics of the token for the current form factor.
    static AppFontMetrics resolve(TypographyToken token);
    // Token by its name; false when there is none.
    static bool tokenByName(const QString& name, TypographyToken* token);
};

}  // namespace tavix
