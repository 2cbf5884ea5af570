#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// The soft shadow of a round shape, without shader effects (the software scene graph draws
// none): a radial gradient whose stops follow a Gaussian blur of the disc's edge. The item is the
// disc grown by `extent` on every side; place it centred under the disc.
class DiscShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(double blurRadius READ blurRadius WRITE setBlurRadius NOTIFY appearanceChanged)
    Q_PROPERTY(double extent READ extent NOTIFY appearanceChanged)

public:
    explicit DiscShadow(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius);
    // How far the shadow reaches past the disc's edge: three standard deviations of the blur.
    double extent() const;
    // The shadow's opacity, relative to `color`'s own, at a distance from the disc's edge
    // (negative inside the disc).
    double coverageAt(double distanceFromEdge) const;

    void paint(QPainter* painter) override;

signals:
    void appearanceChanged();

private:
    double sigma() const;

    QColor m_color{0, 0, 0, 38};
    double m_blurRadius = 20;
};

}  // namespace tavix
