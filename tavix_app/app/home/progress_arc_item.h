#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// The connect button's arc: nothing at 0, a ring from 0.999, else a band with two rounded caps.
class ProgressArcItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    static constexpr double strokeWidth = 20.0;
    static constexpr double capRadius = 8.0;

    enum class Shape { none, ring, band };
    struct Outline {
        Shape shape = Shape::none;
        QPainterPath path;  // the ring's circle (stroked) or the band with its caps (filled)
    };

    explicit ProgressArcItem(QQuickItem* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);

    // The outline for a progress (clamped to 0..1) on a square of the given side.
    static Outline outline(double progress, double side);

    void paint(QPainter* painter) override;

signals:
    void progressChanged();
    void colorChanged();

private:
    double m_progress = 0.0;
    QColor m_color{0xFF67D188};
};

}  // namespace tavix
