/*
 * Turns a theme gradient into a QLinearGradient for a given box, and into a text key built from
 * the same values.
 */
#include "tavix_app/resources/theme_gradient.h"

#include <QLinearGradient>
#include <QRectF>

namespace tavix {

QLinearGradient ThemeGradient::toLinearGradient(const QRectF& box) const
{
    const auto at = [&box](QPointF fraction) {
        return QPointF(box.left() + fraction.x() * box.width(), box.top() + fraction.y() * box.height());
    };
    // In a 200 by 100 box at the origin, start (0, 1) and end (1, 0) become (0, 100) and (200, 0).
    QLinearGradient gradient(at(start), at(end));
    gradient.setSpread(QGradient::PadSpread);
    // A list that is too short falls back to stops 0 and 1; entries after the second are not used.
    gradient.setColorAt(stops.value(0, 0.0), from);
    gradient.setColorAt(stops.value(1, 1.0), to);
    return gradient;
}

QString ThemeGradient::key() const
{
    // mid(1) drops the '#' of the colour name, which would start the fragment part of a URL.
    return QStringLiteral("%1-%2-%3,%4-%5,%6-%7,%8")
        .arg(from.name(QColor::HexArgb).mid(1), to.name(QColor::HexArgb).mid(1))
        .arg(start.x())
        .arg(start.y())
        .arg(end.x())
        .arg(end.y())
        .arg(stops.value(0, 0.0))
        .arg(stops.value(1, 1.0));
}

}  // namespace tavix
