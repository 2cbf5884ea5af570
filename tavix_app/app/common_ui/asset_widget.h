#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QVariant>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tavix {

// The picture helpers of the views: addresses of asset pictures for the image provider, the
// SVG carried as Base64 text, and the round flag for a country code.
class AssetWidget : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Remote and Base64 pictures larger than this are refused.
    static constexpr qsizetype maxSvgBytes = 256 * 1024;

    // The SVG bytes of a Base64 text (an optional data-address prefix in any case), or nothing
    // when the text is not Base64 of strict UTF-8 holding an <svg element. The bytes are returned
    // as decoded, a byte-order mark included.
    static std::optional<QByteArray> decodeBase64Svg(const QString& text);
    // Strict UTF-8 that parses as an SVG document.
    static bool isSvgDocument(const QByteArray& bytes);

    static AssetWidget* create(QQmlEngine*, QJSEngine*) { return new AssetWidget(); }

    // What iconSource() and flagSource() return, for C++ views.
    static QString iconAddress(const QString& path, const QColor& color = QColor(), const QColor& tint = QColor());
    static QString flagAddress(const QString& code);

    // The address of an asset picture, coloured (source-in) when `color` is valid.
    Q_INVOKABLE QString iconSource(const QString& path, const QColor& color = QColor(),
                                   const QColor& tint = QColor()) const;
    // The address of an asset picture drawn in a gradient in its own shape.
    Q_INVOKABLE QString gradientSource(const QString& path, const QVariant& gradient,
                                       const QColor& tint = QColor()) const;
    // The round flag of a country code, or "" when the globe is to be shown.
    Q_INVOKABLE QString flagSource(const QString& code) const;
    Q_INVOKABLE QByteArray svgFromBase64Bytes(const QString& text) const;

private:
    AssetWidget() = default;
};

}  // namespace tavix
