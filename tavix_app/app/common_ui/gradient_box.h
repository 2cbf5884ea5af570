#pragma once

#include "tavix_app/resources/theme_gradient.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// A rounded box filled with a theme gradient (any direction) or a colour, with an optional frame
// drawn in a gradient or a colour. It repaints only when its size or a property changes, so
// changes of the items above it never repaint the gradient.
class GradientBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavix::ThemeGradient gradient READ gradient WRITE setGradient RESET resetGradient NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY appearanceChanged)
    Q_PROPERTY(tavix::ThemeGradient borderGradient READ borderGradient WRITE setBorderGradient RESET resetBorderGradient NOTIFY appearanceChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY appearanceChanged)
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

public:
    explicit GradientBox(QQuickItem* parent = nullptr);

    ThemeGradient gradient() const { return m_gradient; }
    void setGradient(const ThemeGradient& gradient);
    void resetGradient() { setGradient({}); }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    ThemeGradient borderGradient() const { return m_borderGradient; }
    void setBorderGradient(const ThemeGradient& gradient);
    void resetBorderGradient() { setBorderGradient({}); }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    // Laid over the whole box (the hover tint).
    QColor tint() const { return m_tint; }
    void setTint(const QColor& color);
    // How many times the box was painted (the cost that matters for a page background).
    int paintCount() const { return m_paintCount; }

    void paint(QPainter* painter) override;

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

signals:
    void appearanceChanged();
    void painted();

private:
    template <typename T>
    void assign(T& field, const T& value);
    bool isFramed() const;
    void fitTextureSize();

    ThemeGradient m_gradient;
    QColor m_color{Qt::transparent};
    double m_radius = 0;
    double m_borderWidth = 0;
    ThemeGradient m_borderGradient;
    QColor m_borderColor{Qt::transparent};
    QColor m_tint{Qt::transparent};
    int m_paintCount = 0;
};

}  // namespace tavix
