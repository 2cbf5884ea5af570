#pragma once

#include <QByteArray>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

namespace tavix {

// SVG bytes drawn in the item's box: shrunk to fit, never enlarged, centred. `valid` tells
// whether the bytes could be drawn, so the owner can show its fallback instead.
class SvgPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray svgData READ svgData WRITE setSvgData NOTIFY svgDataChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY svgDataChanged)
    Q_PROPERTY(QSizeF naturalSize READ naturalSize NOTIFY svgDataChanged)

public:
    explicit SvgPicture(QQuickItem* parent = nullptr);
    ~SvgPicture() override;

    QByteArray svgData() const { return m_data; }
    void setSvgData(const QByteArray& data);
    bool isValid() const;
    QSizeF naturalSize() const;

    void paint(QPainter* painter) override;

signals:
    void svgDataChanged();

private:
    QByteArray m_data;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

}  // namespace tavix
