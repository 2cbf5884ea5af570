#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// Layout scaling against the 360 x 690 design size; font sizes follow the width factor. The root
// view reports the window's size, and every binding on the factors follows it.
class ScreenScale final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double widthFactor READ widthFactor NOTIFY factorsChanged)
    Q_PROPERTY(double heightFactor READ heightFactor NOTIFY factorsChanged)
    Q_PROPERTY(double fontFactor READ widthFactor NOTIFY factorsChanged)
public:
    static constexpr double designWidth = 360;
    static constexpr double designHeight = 690;

    explicit ScreenScale(QObject* parent = nullptr) : QObject(parent) {}

    double widthFactor() const { return m_size.width() / designWidth; }
    double heightFactor() const { return m_size.height() / designHeight; }

    Q_INVOKABLE void setWindowSize(double width, double height)
    {
        const QSizeF size(width, height);
        if (size.isEmpty() || size == m_size) {
            return;
        }
        m_size = size;
        emit factorsChanged();
    }

signals:
    void factorsChanged();

private:
    QSizeF m_size{designWidth, designHeight};
};

}  // namespace tavix
