#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// Sizes and texts of the first-run pages that do not depend on drawing.
class FirstRunLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr qreal logoElementMaxHeight = 150;
    static constexpr qreal notificationImageMaxSide = 200;

    using QObject::QObject;

    // The greeting's logo element: a quarter of the available height, at most 150, in the
    // image's 154 x 150 proportions.
    Q_INVOKABLE static QSizeF logoElementSize(qreal availableHeight);
    // The notification image: 0.3 of the available height, at most 200.
    Q_INVOKABLE static qreal notificationImageSide(qreal availableHeight);

    // The greeting's sentence as rich text: each piece escaped, the accept label in quotes and
    // bold, the two documents as the links "terms" and "privacy".
    Q_INVOKABLE static QString greetingSentence(const QString& pushing, const QString& accept,
                                                const QString& youConfirmText, const QString& termsOfUse,
                                                const QString& andText, const QString& privacyPolicy);

    // A document for the rich-text view with nothing that would be fetched: images and other
    // resources that point outside the program are dropped, the text stays.
    Q_INVOKABLE static QString localOnlyHtml(const QString& html);
};

}  // namespace tavix
