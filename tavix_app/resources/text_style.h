#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// A text style: the font, an optional line height in pixels (0: the font's own) and an optional
// colour. Views apply the line height with Text.FixedHeight: a proportional height would scale
// the font's own line spacing instead.
class TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(double lineHeight MEMBER lineHeight)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(double height READ height)

public:
    QFont font;
    double lineHeight = 0;
    QColor color;

    // The line height relative to the font size; 0 when either is unset.
    double height() const;

    bool operator==(const TextStyle& other) const = default;
};

}  // namespace tavix
