/*
 * Pure functions over their arguments that clean typed text and give the reset button its label
 * and enabled state.
 */
#include "tavix_app/app/auth/auth_text.h"

namespace tavix {

QString AuthText::withoutWhitespace(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            result.append(c);
        }
    }
    return result;
}

QString AuthText::resetButtonLabel(bool isButtonForgetShowed, bool isTimerFinished, int secondsRemaining,
                                   const QString& resetTitle, const QString& sendAgain, const QString& through,
                                   const QString& sec)
{
    if (isButtonForgetShowed) {
        return resetTitle;
    }
    if (isTimerFinished) {
        return sendAgain;
    }
    // With "Send again", "in", 42 and "s" this gives "Send again in 42 s".
    return sendAgain + QLatin1Char(' ') + through + QLatin1Char(' ') + QString::number(secondsRemaining)
           + QLatin1Char(' ') + sec;
}

bool AuthText::resetButtonEnabled(bool isButtonForgetShowed, bool isTimerFinished)
{
    // True in just the two cases where resetButtonLabel() returns a title without the countdown.
    return isButtonForgetShowed || isTimerFinished;
}

}  // namespace tavix
