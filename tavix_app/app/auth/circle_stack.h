#pragma once

#include "tavix_app/resources/theme_gradient.h"

#include <QColor>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// Circles centred in the item, back to front, painted straight into the window by the software
// scene graph. That scene graph keeps a picture as large as the circle for every round
// Rectangle (almost 5 MiB for the first-run pages' decoration); this item keeps none. Each
// circle is {diameter, color} or {diameter, gradient}, with `shadow: true` for fading rings
// under it; other scene graphs draw the same circles as Rectangles.
class CircleStack : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList circles READ circles WRITE setCircles NOTIFY circlesChanged)

public:
    struct Circle {
        double diameter = 0;
        QColor color;
        ThemeGradient gradient;
        bool shadow = false;
    };

    explicit CircleStack(QQuickItem* parent = nullptr);

    QVariantList circles() const { return m_source; }
    void setCircles(const QVariantList& circles);

    // The rings under a shadowed circle, innermost first: a diameter and a colour each.
    static QList<Circle> shadowRings(double diameter);

signals:
    void circlesChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QVariantList m_source;
    QList<Circle> m_circles;
};

}  // namespace tavix
