#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

class QLinearGradient;
class QRectF;

namespace tavix {

// A clamped linear gradient of two colours between two points given in fractions of the painted
// box (0,0 top left, 1,1 bottom right), so it can run in any direction.
class ThemeGradient {
    Q_GADGET
    QML_VALUE_TYPE(themeGradient)
    Q_PROPERTY(QColor from MEMBER from)
    Q_PROPERTY(QColor to MEMBER to)
    Q_PROPERTY(QPointF start MEMBER start)
    Q_PROPERTY(QPointF end MEMBER end)
    Q_PROPERTY(QList<double> stops MEMBER stops)
    Q_PROPERTY(bool valid READ isValid)

public:
    QColor from;
    QColor to;
    QPointF start;
    QPointF end;
    QList<double> stops{0.0, 1.0};

    bool isValid() const { return from.isValid() && to.isValid(); }
    QLinearGradient toLinearGradient(const QRectF& box) const;
    // A short text that identifies the gradient, for image addresses.
    QString key() const;

    bool operator==(const ThemeGradient& other) const = default;
};

}  // namespace tavix
