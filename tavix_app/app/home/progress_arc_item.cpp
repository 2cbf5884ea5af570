/*
 * Draws a circular progress arc as a Qt Quick painted item. A changed progress or colour schedules
 * a repaint, and paint then asks the static outline function for a shape that fits the item's
 * shorter side. The outline says whether its path is a centre line to stroke or an area to fill,
 * so outline and paint have to agree on each shape.
 */
#include "tavix_app/app/home/progress_arc_item.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavix {

namespace {

constexpr double toDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// A rounded square across the band at one end, turned along the circle.
QPainterPath cap(QPointF centre, double radius, double angle)
{
    QPainterPath square;
    // The square is built around the origin so that the rotation below turns it about its own
    // centre.
    const double half = ProgressArcItem::strokeWidth / 2.0;
    square.addRoundedRect(QRectF(-half, -half, ProgressArcItem::strokeWidth, ProgressArcItem::strokeWidth),
                          ProgressArcItem::capRadius, ProgressArcItem::capRadius);
    QTransform transform;
    transform.translate(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    // Qt applies the last call first: the square is rotated, then moved. The quarter turn aligns
    // its sides with the circle's tangent.
    transform.rotateRadians(angle + std::numbers::pi / 2.0);
    return transform.map(square);
}

}  // namespace

ProgressArcItem::ProgressArcItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ProgressArcItem::setProgress(double progress)
{
    // The value is stored unclamped, so progress reads back what was set. The limit to 0..1 is
    // applied in outline.
    if (progress == m_progress) {
        return;
    }
    m_progress = progress;
    emit progressChanged();
    update();
}

void ProgressArcItem::setColor(const QColor& color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    emit colorChanged();
    update();
}

ProgressArcItem::Outline ProgressArcItem::outline(double progress, double side)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    Outline result;
    if (p == 0.0) {
        return result;
    }
    const QPointF c(side / 2.0, side / 2.0);
    // Radius of the stroke's centre line, half a stroke inside the square. A side of 200 gives 90,
    // with the band running from 80 to 100.
    const double r = side / 2.0 - strokeWidth / 2.0;
    // This close to a full turn the two caps would lie on top of each other, so a closed circle
    // replaces the band.
    if (p >= 0.999) {
        result.shape = Shape::ring;
        result.path.addEllipse(c, r, r);
        return result;
    }
    result.shape = Shape::band;
    // Qt's angles run counter-clockwise from three o'clock; ours clockwise from just right of the top.
    const double a0 = -std::numbers::pi / 2.0 + 0.05;
    const double sweep = 2.0 * std::numbers::pi * p;
    const double outer = r + strokeWidth / 2.0;
    const double inner = r - strokeWidth / 2.0;
    QPainterPath band;
    band.arcMoveTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), -toDegrees(a0));
    band.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), -toDegrees(a0), -toDegrees(sweep));
    // Runs back along the inner edge from the end to the start. arcTo adds the line across the far
    // end, and closeSubpath the one across the near end.
    band.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), -toDegrees(a0 + sweep), toDegrees(sweep));
    band.closeSubpath();
    // Uniting merges the overlaps into one outline. Merely adding the caps as subpaths would leave
    // holes there under the default odd-even fill.
    result.path = band.united(cap(c, r, a0)).united(cap(c, r, a0 + sweep));
    return result;
}

void ProgressArcItem::paint(QPainter* painter)
{
    // The outline's square starts at the item's origin, so in an item that is not square the arc
    // sits at the top left, not in the middle.
    const Outline shape = outline(m_progress, std::min(width(), height()));
    painter->setRenderHint(QPainter::Antialiasing);
    switch (shape.shape) {
    case Shape::none: return;
    case Shape::ring:
        painter->setPen(QPen(m_color, strokeWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(shape.path);
        return;
    case Shape::band:
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawPath(shape.path);
        return;
    }
}

}  // namespace tavix
