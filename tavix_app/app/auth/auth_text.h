#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// Text rules of the sign-in pages that do not depend on drawing.
class AuthText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // E-mail fields take no whitespace, typed or pasted.
    Q_INVOKABLE static QString withoutWhitespace(const QString& text);

    // The reset button's label: the first title until a link was sent, then the countdown, then
    // "send again".
    Q_INVOKABLE static QString resetButtonLabel(bool isButtonForgetShowed, bool isTimerFinished, int secondsRemaining,
                                                const QString& resetTitle, const QString& sendAgain,
                                                const QString& through, const QString& sec);
    // Whether the reset button takes taps: not while a countdown runs.
    Q_INVOKABLE static bool resetButtonEnabled(bool isButtonForgetShowed, bool isTimerFinished);
};

}  // namespace tavix
