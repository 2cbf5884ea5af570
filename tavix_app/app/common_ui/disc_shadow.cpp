/*
 * Paints a blurred disc as one radial gradient. The blur radius gives sigma, sigma gives the
 * extent, and paint takes that extent off the item's half-size to find the disc's own radius. Each
 * setter repaints and emits the one shared signal, so bindings to extent also follow a new blur
 * radius.
 */
#include "tavix_app/app/common_ui/disc_shadow.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavix {

namespace {

constexpr int gradientSteps = 16;

}  // namespace

DiscShadow::DiscShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DiscShadow::setColor(const QColor& color)
{
    if (m_color == color) {
        return;
    }
    m_color = color;
    update();
    emit appearanceChanged();
}

void DiscShadow::setBlurRadius(double radius)
{
    if (m_blurRadius == radius) {
        return;
    }
    m_blurRadius = radius;
    update();
    emit appearanceChanged();
}

// A blur radius as design tools give it, as a standard deviation.
double DiscShadow::sigma() const
{
    // The default radius of 20 gives 20 * 0.57735 + 0.5 = 12.05, hence an extent of ceil(36.14) =
    // 37.
    return m_blurRadius > 0 ? m_blurRadius * 0.57735 + 0.5 : 0;
}

double DiscShadow::extent() const
{
    return std::ceil(3 * sigma());
}

double DiscShadow::coverageAt(double distanceFromEdge) const
{
    const double s = sigma();
    // No blur means a hard edge, and the division by s below is avoided. Otherwise coverage is
    // exactly 0.5 on the edge and about 0.001 at three sigma outside.
    if (s <= 0) {
        return distanceFromEdge <= 0 ? 1.0 : 0.0;
    }
    return 0.5 * std::erfc(distanceFromEdge / (std::numbers::sqrt2 * s));
}

void DiscShadow::paint(QPainter* painter)
{
    const double outer = std::min(width(), height()) / 2;
    const double reach = extent();
    const double disc = outer - reach;
    if (outer <= 0 || disc <= 0) {
        return;
    }
    QRadialGradient gradient(QPointF(width() / 2, height() / 2), outer);
    // Stops are spent only on the band where opacity changes. A 174-pixel item with extent 37 has
    // outer 87 and disc 50, so they run from 13 to 87 in steps of 4.625.
    const double from = std::max(0.0, disc - reach);
    gradient.setColorAt(0, m_color);
    for (int step = 0; step <= gradientSteps; ++step) {
        const double r = from + (outer - from) * step / gradientSteps;
        QColor stop = m_color;
        stop.setAlphaF(float(m_color.alphaF() * coverageAt(r - disc)));
        gradient.setColorAt(r / outer, stop);
    }
    // Replaces the last step's stop, whose small remaining alpha would leave a faint rim.
    gradient.setColorAt(1, Qt::transparent);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(QPointF(width() / 2, height() / 2), outer, outer);
}

}  // namespace tavix
