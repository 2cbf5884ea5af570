#include "tavix_app/app/common_ui/gradient_box.h"

#include <QPainter>
#include <QPainterPath>

namespace tavix {

namespace {

// A plain box is painted this small at most and stretched: a two-colour linear gradient (or a
// colour) filtered up from a few texels is the same picture, and a page background then needs
// no window-sized image each time a page is built.
constexpr int plainTextureSide = 64;

QBrush brushOf(const ThemeGradient& gradient, const QColor& color, const QRectF& box)
{
    return gradient.isValid() ? QBrush(gradient.toLinearGradient(box)) : QBrush(color);
}

QPainterPath rounded(const QRectF& box, double radius)
{
    QPainterPath path;
    const double r = qMin(radius, qMin(box.width(), box.height()) / 2);
    path.addRoundedRect(box, r, r);
    return path;
}

}  // namespace

GradientBox::GradientBox(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template <typename T>
void GradientBox::assign(T& field, const T& value)
{
    if (field == value) {
        return;
    }
    field = value;
    fitTextureSize();
    update();
    emit appearanceChanged();
}

bool GradientBox::isFramed() const
{
    return m_borderWidth > 0 && (m_borderGradient.isValid() || m_borderColor.alpha() > 0);
}

void GradientBox::fitTextureSize()
{
    const QSize full = size().toSize();
    const bool linear = !m_gradient.isValid() || m_gradient.stops == QList<double>{0.0, 1.0};
    const bool plain = linear && m_radius <= 0 && !isFramed() && m_tint.alpha() == 0;
    setTextureSize(plain ? full.boundedTo(QSize(plainTextureSide, plainTextureSide)) : full);
}

void GradientBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        // The gradient follows the box's proportions, whatever the texture's size.
        fitTextureSize();
        update();
    }
}

void GradientBox::setGradient(const ThemeGradient& gradient) { assign(m_gradient, gradient); }
void GradientBox::setColor(const QColor& color) { assign(m_color, color); }
void GradientBox::setRadius(double radius) { assign(m_radius, radius); }
void GradientBox::setBorderWidth(double width) { assign(m_borderWidth, width); }
void GradientBox::setBorderGradient(const ThemeGradient& gradient) { assign(m_borderGradient, gradient); }
void GradientBox::setBorderColor(const QColor& color) { assign(m_borderColor, color); }
void GradientBox::setTint(const QColor& color) { assign(m_tint, color); }

void GradientBox::paint(QPainter* painter)
{
    ++m_paintCount;
    const QRectF box = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (isFramed()) {
        // The frame is the outer shape minus the inner one, so a translucent fill never shows it.
        const QRectF inner = box.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
        const QPainterPath innerPath = rounded(inner, qMax(0.0, m_radius - m_borderWidth));
        painter->setBrush(brushOf(m_borderGradient, m_borderColor, box));
        painter->drawPath(rounded(box, m_radius).subtracted(innerPath));
        painter->setBrush(brushOf(m_gradient, m_color, inner));
        painter->drawPath(innerPath);
    } else {
        painter->setBrush(brushOf(m_gradient, m_color, box));
        painter->drawPath(rounded(box, m_radius));
    }
    if (m_tint.alpha() > 0) {
        painter->setBrush(m_tint);
        painter->drawPath(rounded(box, m_radius));
    }
    emit painted();
}

}  // namespace tavix
