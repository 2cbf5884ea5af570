/*
 * Translates an asset path and its paint into an image address, and such an address back into
 * pixels. address() writes the paint fields that are set into the query; requestImage() reads the
 * same keys and hands them to render(), which draws the asset and then applies gradient or colour,
 * tint and circle in that order. Writer and parser must change together, or paint gets lost on the
 * way. The provider keeps no mutable state, which matters because Qt Quick may call requestImage()
 * from several threads.
 */
#include "tavix_app/app/common_ui/svg_image_provider.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace tavix {

namespace {

QString resourcePath(const QString& assetPath)
{
    // "a/b.svg" becomes ":/a/b.svg", while a path that already starts with a colon stays as it is.
    return assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath;
}

QString colorText(const QColor& color)
{
    // Drops the '#', which would start a fragment inside a URL; parseColor() puts it back. Alpha
    // comes first, so opaque red is "ffff0000".
    return color.name(QColor::HexArgb).mid(1);
}

QColor parseColor(const QString& text)
{
    // A key missing from the query arrives as empty text and gives an invalid colour, which
    // render() skips.
    return text.isEmpty() ? QColor() : QColor(QLatin1Char('#') + text);
}

// Eight fields in the order parseGradient() reads them; missing stops become 0 and 1.
// QString::number() keeps six significant digits, so a third travels as 0.333333.
QString gradientText(const ThemeGradient& g)
{
    return QStringList{colorText(g.from),
                       colorText(g.to),
                       QString::number(g.start.x()),
                       QString::number(g.start.y()),
                       QString::number(g.end.x()),
                       QString::number(g.end.y()),
                       QString::number(g.stops.value(0, 0.0)),
                       QString::number(g.stops.value(1, 1.0))}
        .join(QLatin1Char(','));
}

ThemeGradient parseGradient(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Empty text splits into one part, so an address without a gradient also ends here with a
    // default one.
    if (parts.size() != 8) {
        return {};
    }
    return ThemeGradient{parseColor(parts[0]), parseColor(parts[1]), QPointF(parts[2].toDouble(), parts[3].toDouble()),
                         QPointF(parts[4].toDouble(), parts[5].toDouble()), {parts[6].toDouble(), parts[7].toDouble()}};
}

// A missing dimension follows the natural aspect ratio; both missing give the natural size.
QSize fitted(const QSize& natural, const QSize& requested)
{
    const int w = requested.width();
    const int h = requested.height();
    if (w > 0 && h > 0) {
        return requested;
    }
    // The ratios below divide by the natural width or height, so neither may be zero.
    if (natural.isEmpty()) {
        return {};
    }
    if (w > 0) {
        // A natural 40x20 asked for at width 100 gives 100 * 20 / 40 = 50, so 100x50. qMax keeps a
        // very flat picture from rounding to height zero.
        return {w, qMax(1, qRound(double(w) * natural.height() / natural.width()))};
    }
    if (h > 0) {
        return {qMax(1, qRound(double(h) * natural.width() / natural.height())), h};
    }
    return natural;
}

QImage drawPicture(const QString& assetPath, const QSize& requested)
{
    const QString path = resourcePath(assetPath);
    if (assetPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) {
            return {};
        }
        const QSize size = fitted(renderer.defaultSize(), requested);
        if (size.isEmpty()) {
            return {};
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and the composition modes in render() go by alpha, so
        // the ground must start out transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
        return image;
    }
    QImage raster(path);
    if (raster.isNull()) {
        return {};
    }
    const QSize size = fitted(raster.size(), requested);
    // fitted() has already settled the proportions, so the ratio is ignored here; a request with
    // both dimensions stretches the raster to exactly that size.
    return raster.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

SvgImageProvider::SvgImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QString SvgImageProvider::address(const QString& assetPath, const Paint& paint)
{
    QUrlQuery query;
    if (paint.color.isValid()) {
        query.addQueryItem(QStringLiteral("color"), colorText(paint.color));
    }
    if (paint.gradient.isValid()) {
        query.addQueryItem(QStringLiteral("gradient"), gradientText(paint.gradient));
    }
    // A fully transparent tint changes nothing; leaving it out gives the same address, and so the
    // same cache entry, as the untinted picture.
    if (paint.tint.isValid() && paint.tint.alpha() > 0) {
        query.addQueryItem(QStringLiteral("tint"), colorText(paint.tint));
    }
    if (paint.circle) {
        query.addQueryItem(QStringLiteral("circle"), QStringLiteral("1"));
    }
    const QString tail = query.isEmpty() ? QString() : QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    // The three-argument arg() substitutes in a single pass, so a percent sequence in the encoded
    // query is not taken for a placeholder.
    return QStringLiteral("image://%1/%2%3").arg(providerId, assetPath, tail);
}

QImage SvgImageProvider::render(const QString& assetPath, const Paint& paint, const QSize& size)
{
    QImage image = drawPicture(assetPath, size);
    if (image.isNull()) {
        return image;
    }
    QPainter painter(&image);
    const QRectF box(QPointF(0, 0), image.size());
    // SourceIn replaces the colour and multiplies the alphas: a half-transparent edge pixel under
    // opaque red becomes red, still half transparent. A gradient takes precedence over a plain
    // colour.
    if (paint.gradient.isValid()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(box, paint.gradient.toLinearGradient(box));
    } else if (paint.color.isValid()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(box, paint.color);
    }
    if (paint.tint.isValid()) {
        // SourceAtop blends by the tint's own alpha and leaves the picture's alpha unchanged, so
        // empty areas stay empty.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(box, paint.tint);
    }
    // Ends painting before the image is returned or used as a brush, since copying a QImage that
    // is being painted on forces a deep copy.
    painter.end();
    if (!paint.circle) {
        return image;
    }
    // QtSvg ignores the flags' own circular mask: paint the picture as a brush into a smooth
    // ellipse (a clip path would leave the edge aliased).
    QImage round(image.size(), QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter circle(&round);
    circle.setRenderHint(QPainter::Antialiasing);
    circle.setPen(Qt::NoPen);
    circle.setBrush(QBrush(image));
    circle.drawEllipse(box);
    return round;
}

QImage SvgImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // Without a '?' the whole id is the path, and the empty query yields a default Paint: the
    // picture in its own colours.
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    const QString path = mark < 0 ? id : id.left(mark);
    const QUrlQuery query(mark < 0 ? QString() : id.mid(mark + 1));
    Paint paint;
    paint.color = parseColor(query.queryItemValue(QStringLiteral("color")));
    paint.gradient = parseGradient(query.queryItemValue(QStringLiteral("gradient"), QUrl::FullyDecoded));
    paint.tint = parseColor(query.queryItemValue(QStringLiteral("tint")));
    paint.circle = query.queryItemValue(QStringLiteral("circle")) == QLatin1String("1");
    QImage image = render(path, paint, requestedSize);
    if (size != nullptr) {
        *size = image.size();
    }
    return image;
}

}  // namespace tavix
