/*
 * Paints a stack of concentric circles through a custom render node of the software scene graph.
 * setCircles() turns the QML list into Circle values and asks for an update; updatePaintNode()
 * copies them with the item's size into a CircleStackNode, and render() paints from those copies
 * without touching the item. With another graphics API, or without circles, the item has no node
 * and paints nothing.
 */
#include "tavix_app/app/auth/circle_stack.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <cmath>

namespace tavix {

namespace {

constexpr int shadowRingCount = 5;
constexpr double shadowRingStep = 8;

// Paints the circles with the painter the software scene graph hands out while it renders.
class CircleStackNode final : public QSGRenderNode {
public:
    explicit CircleStackNode(QQuickWindow* window) : m_window(window) {}

    void update(const QList<CircleStack::Circle>& circles, const QSizeF& size)
    {
        m_circles = circles;
        m_size = size;
        // Tells the renderer that the node's content changed although the node itself stays the
        // same.
        markDirty(DirtyMaterial);
    }

    void render(const RenderState* state) override
    {
        auto* painter = static_cast<QPainter*>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter) {
            return;
        }
        // The clip is in window coordinates: set it before the item's transform. An empty one
        // means the items around clip all of this one away.
        if (const QRegion* clip = state->clipRegion()) {
            if (clip->isEmpty()) {
                return;
            }
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        }
        QTransform transform = matrix()->toTransform();
        if (transform.type() <= QTransform::TxTranslate) {
            // Whole pixels, where a Rectangle's picture would land.
            transform = QTransform::fromTranslate(std::round(transform.dx()), std::round(transform.dy()));
        }
        // Replaces the painter's transform, so the circles below are given in the item's own
        // coordinates.
        painter->setTransform(transform);
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        for (const CircleStack::Circle& circle : std::as_const(m_circles)) {
            if (circle.shadow) {
                // The rings go under their own circle but over the circles painted before it.
                for (const CircleStack::Circle& ring : CircleStack::shadowRings(circle.diameter)) {
                    paintCircle(painter, ring);
                }
            }
            paintCircle(painter, circle);
        }
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(QPointF(0, 0), m_size); }

private:
    // As a Rectangle of that size with half of it as radius: its box in whole pixels, centred.
    void paintCircle(QPainter* painter, const CircleStack::Circle& circle) const
    {
        // In an item 101 wide and high, a diameter of 45 gives a box from 28 to 73, 45 pixels
        // wide. In one of 100 the edges fall on 27.5 and 72.5, and the box grows outwards to 46
        // pixels.
        const QRect box = QRectF((m_size.width() - circle.diameter) / 2, (m_size.height() - circle.diameter) / 2,
                                 circle.diameter, circle.diameter)
                              .toAlignedRect();
        // Rounded down to a whole radius: the 45-pixel box gets radius 22 and is painted 44 pixels
        // wide from its top left corner. A box under 2 pixels gets radius 0 and is skipped.
        const double radius = std::floor(std::min(box.width(), box.height()) / 2.0);
        if (radius <= 0) {
            return;
        }
        // A valid gradient wins over the colour when a circle has both.
        if (circle.gradient.isValid()) {
            painter->setBrush(circle.gradient.toLinearGradient(box));
        } else if (circle.color.alpha() > 0) {
            painter->setBrush(circle.color);
        } else {
            return;
        }
        painter->drawRoundedRect(QRectF(box.topLeft(), QSizeF(radius * 2, radius * 2)), radius, radius);
    }

    QQuickWindow* m_window;
    QList<CircleStack::Circle> m_circles;
    QSizeF m_size;
};

}  // namespace

CircleStack::CircleStack(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CircleStack::setCircles(const QVariantList& circles)
{
    if (m_source == circles) {
        return;
    }
    // The list is kept as given for the property's getter and for the comparison above; painting
    // uses only the parsed m_circles.
    m_source = circles;
    m_circles.clear();
    for (const QVariant& entry : circles) {
        const QVariantMap map = entry.toMap();
        Circle circle;
        // A missing diameter reads as 0, for which paintCircle() draws no circle; a missing shadow
        // reads as false.
        circle.diameter = map.value(QStringLiteral("diameter")).toDouble();
        circle.color = map.value(QStringLiteral("color")).value<QColor>();
        circle.gradient = map.value(QStringLiteral("gradient")).value<ThemeGradient>();
        circle.shadow = map.value(QStringLiteral("shadow")).toBool();
        m_circles.append(circle);
    }
    update();
    emit circlesChanged();
}

QList<CircleStack::Circle> CircleStack::shadowRings(double diameter)
{
    // Black at 15 % blurred by 20, as rings that fade outwards.
    QList<Circle> rings;
    for (int index = 0; index < shadowRingCount; ++index) {
        Circle ring;
        ring.diameter = diameter + (index + 1) * shadowRingStep;
        // The rings are full discs that overlap, 8 wider each time, with alpha 0.05, 0.04, 0.03,
        // 0.02 and 0.01 from the innermost outwards. Right at the circle's edge all five lie on
        // each other and add up to about 0.14. Dividing by 6 rather than 5 keeps the last ring
        // visible.
        ring.color = QColor::fromRgbF(0, 0, 0, float(0.15 * (1 - (index + 1) / 6.0) / 2.5));
        rings.append(ring);
    }
    return rings;
}

void CircleStack::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The circles are centred by the size that the node copied, so a new size needs a new copy. A
    // mere move reaches the node through its matrix.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

QSGNode* CircleStack::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software || m_circles.isEmpty()) {
        // The old node belongs to this function: returning nullptr without deleting it would leak
        // it.
        delete old;
        return nullptr;
    }
    // The cast holds because this function returns no other type of node.
    auto* node = old ? static_cast<CircleStackNode*>(old) : new CircleStackNode(window());
    node->update(m_circles, size());
    return node;
}

}  // namespace tavix
