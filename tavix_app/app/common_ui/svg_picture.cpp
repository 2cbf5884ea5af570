/*
 * Parses SVG bytes once when they are set and draws from the kept renderer on each paint. A
 * renderer is kept just when the bytes parsed, so its presence is what validity means here.
 */
#include "tavix_app/app/common_ui/svg_picture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tavix {

SvgPicture::SvgPicture(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// Defined here because unique_ptr needs the complete QSvgRenderer to delete it, and the header
// merely declares that class.
SvgPicture::~SvgPicture() = default;

void SvgPicture::setSvgData(const QByteArray& data)
{
    if (data == m_data) {
        return;
    }
    m_data = data;
    m_renderer.reset();
    if (!data.isEmpty()) {
        auto renderer = std::make_unique<QSvgRenderer>(data);
        if (renderer->isValid()) {
            m_renderer = std::move(renderer);
        }
    }
    update();
    emit svgDataChanged();
}

bool SvgPicture::isValid() const
{
    return m_renderer != nullptr;
}

QSizeF SvgPicture::naturalSize() const
{
    return m_renderer ? QSizeF(m_renderer->defaultSize()) : QSizeF();
}

void SvgPicture::paint(QPainter* painter)
{
    if (!m_renderer) {
        return;
    }
    const QRectF box = boundingRect();
    QSizeF size = naturalSize();
    if (size.isEmpty()) {
        size = box.size();
    }
    // A 48x24 picture in a 24x24 box shrinks to 24x12 and lands at (0, 6); a 16x16 one keeps its
    // size.
    if (size.width() > box.width() || size.height() > box.height()) {
        size.scale(box.size(), Qt::KeepAspectRatio);
    }
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter->setRenderHint(QPainter::Antialiasing);
    m_renderer->render(painter, target);
}

}  // namespace tavix
