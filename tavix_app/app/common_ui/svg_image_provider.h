#pragma once

#include "tavix_app/resources/theme_gradient.h"

#include <QColor>
#include <QQuickImageProvider>

namespace tavix {

// Pictures of the assets at the size the item asks for, as "image://svg/<asset path>?<paint>":
// SVGs are rendered by QSvgRenderer (rasters scaled), then optionally coloured (source-in), filled
// with a gradient in the picture's own shape, tinted for hover (source-atop) or cut to an
// antialiased circle. The engine caches the results by address, so equal rows share them.
class SvgImageProvider : public QQuickImageProvider {
public:
    static inline const QString providerId = QStringLiteral("svg");

    struct Paint {
        QColor color;            // every drawn pixel takes it
        ThemeGradient gradient;  // drawn in the picture's shape
        QColor tint;             // laid over the drawn pixels
        bool circle = false;     // cut to a circle (round flags)
    };

    SvgImageProvider();

    static QString address(const QString& assetPath, const Paint& paint);
    // The picture at `size` (natural where a dimension is not positive), or a null image.
    static QImage render(const QString& assetPath, const Paint& paint, const QSize& size);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace tavix
