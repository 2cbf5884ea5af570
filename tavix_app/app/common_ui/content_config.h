#pragma once

#include <QMarginsF>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavix {

// Padding as QML reads it: {left, top, right, bottom}.
QVariantMap insetsToMap(const QMarginsF& margins);

// The upper part of a custom alert dialog: texts, width and padding.
class ContentConfig {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(bool hasWidth READ hasWidth)
    Q_PROPERTY(qreal width READ widthOrZero)
    Q_PROPERTY(QVariantMap contentPadding READ contentPaddingMap)

public:
    // 20 left and right, 18 top and bottom.
    static QMarginsF defaultContentPadding() { return QMarginsF(20, 18, 20, 18); }

    QString title;
    QString message;
    std::optional<qreal> width;  // none: the dialog's default width
    std::optional<QMarginsF> contentPadding;

    bool hasWidth() const { return width.has_value(); }
    qreal widthOrZero() const { return width.value_or(0); }
    QMarginsF resolvedContentPadding() const { return contentPadding.value_or(defaultContentPadding()); }
    QVariantMap contentPaddingMap() const { return insetsToMap(resolvedContentPadding()); }
};

}  // namespace tavix

Q_DECLARE_METATYPE(tavix::ContentConfig)
