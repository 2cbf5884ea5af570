/*
 * Turns asset paths, colours, gradients and country codes into addresses for SvgImageProvider, and
 * checks SVG data that arrives as text or bytes. The address methods fill a Paint and let the
 * provider build the address from it. Of the two checks, decodeBase64Svg() looks for an svg tag in
 * the decoded text, while isSvgDocument() has Qt's renderer parse the bytes.
 */
#include "tavix_app/app/common_ui/asset_widget.h"

#include "tavix_app/app/common_ui/circle_flags.h"
#include "tavix_app/app/common_ui/svg_image_provider.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QSvgRenderer>

namespace tavix {

namespace {

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back and wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<QByteArray> AssetWidget::decodeBase64Svg(const QString& text)
{
    static const QRegularExpression prefix(QStringLiteral("^data:image/svg\\+xml;base64,"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString payload = text.trimmed();
    payload.remove(prefix);
    // Four Base64 characters carry three bytes, so the limit of 262144 bytes becomes (87381 + 1) *
    // 4 = 349528 characters, checked before anything is decoded.
    if (payload.size() > (maxSvgBytes / 3 + 1) * 4) {
        return std::nullopt;
    }
    // By default Qt skips characters outside the alphabet; with this option a line break inside
    // the payload is refused too.
    const auto decoded =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty payload decodes without an error, so it needs its own test.
    if (!decoded || payload.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QString> utf8 = strictUtf8(*decoded);
    if (!utf8) {
        return std::nullopt;
    }
    static const QRegularExpression svgElement(QStringLiteral("<svg[\\s>]"), QRegularExpression::CaseInsensitiveOption);
    qsizetype start = 0;
    if (utf8->startsWith(QChar(0xFEFF))) {
        start = 1;
    }
    while (start < utf8->size() && utf8->at(start).isSpace()) {
        ++start;
    }
    // The match is not anchored, so an XML declaration or a comment may stand before the tag.
    if (!svgElement.match(*utf8, start).hasMatch()) {
        return std::nullopt;  // "Decoded data is not an SVG"
    }
    return *decoded;
}

bool AssetWidget::isSvgDocument(const QByteArray& bytes)
{
    if (!strictUtf8(bytes)) {
        return false;
    }
    QSvgRenderer renderer(bytes);
    return renderer.isValid();
}

QString AssetWidget::iconSource(const QString& path, const QColor& color, const QColor& tint) const
{
    return iconAddress(path, color, tint);
}

QString AssetWidget::iconAddress(const QString& path, const QColor& color, const QColor& tint)
{
    SvgImageProvider::Paint paint;
    // A fully transparent colour is turned into an invalid one, which means no colouring.
    paint.color = color.alpha() > 0 ? color : QColor();
    paint.tint = tint;
    return SvgImageProvider::address(path, paint);
}

QString AssetWidget::gradientSource(const QString& path, const QVariant& gradient, const QColor& tint) const
{
    SvgImageProvider::Paint paint;
    // A variant that holds no gradient gives a default-constructed ThemeGradient.
    paint.gradient = gradient.value<ThemeGradient>();
    paint.tint = tint;
    return SvgImageProvider::address(path, paint);
}

QString AssetWidget::flagSource(const QString& code) const
{
    return flagAddress(code);
}

QString AssetWidget::flagAddress(const QString& code)
{
    const QString normalized = CircleFlags::normalize(code);
    // The empty address tells the caller to use its own fallback; CardRowItem then shows the
    // globe.
    if (normalized.isEmpty()) {
        return {};
    }
    SvgImageProvider::Paint paint;
    paint.circle = true;
    return SvgImageProvider::address(CircleFlags::assetPath(normalized), paint);
}

QByteArray AssetWidget::svgFromBase64Bytes(const QString& text) const
{
    return decodeBase64Svg(text).value_or(QByteArray());
}

}  // namespace tavix
