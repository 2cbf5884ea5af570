#pragma once

#include <QObject>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tavix {

// Texts as assistive technology reads them.
class AccessibleText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static AccessibleText* create(QQmlEngine*, QJSEngine*) { return new AccessibleText(); }

    // What a text item shows, without its markup: `format` is the item's Text.textFormat
    // (plain text is returned as it is; styled, rich and automatic text lose their tags and
    // entities).
    Q_INVOKABLE static QString plain(const QString& text, int format);
    // Where a text item draws the link with that target, in the item's own coordinates: the
    // words of its first line (a link broken over two lines is reached by its start). Empty when
    // the text shows no such link. The other arguments only make a QML binding ask again when the
    // text or its size changes.
    Q_INVOKABLE static QRectF linkRect(QQuickItem* text, const QString& link, qreal width = 0, qreal height = 0,
                                       const QString& content = {});

private:
    AccessibleText() = default;
};

}  // namespace tavix
