#include "tavix_app/app/common_ui/accessible_text.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QTextDocumentFragment>

namespace tavix {

namespace {

// Text.TextFormat values.
constexpr int plainFormat = 0;
constexpr int autoFormat = 2;
constexpr int markdownFormat = 3;

}  // namespace

QString AccessibleText::plain(const QString& text, int format)
{
    if (format == plainFormat || format == markdownFormat || (format == autoFormat && !Qt::mightBeRichText(text)))
        return text;
    return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
}

QRectF AccessibleText::linkRect(QQuickItem* text, const QString& link, qreal, qreal, const QString&)
{
    if (!text || link.isEmpty())
        return {};
    // The item tells which link lies under a point; a grid finer than a line and a letter
    // finds the words. Once found, the search stays on that line.
    constexpr qreal step = 2;
    const qreal lineHeight = qMax<qreal>(step, QFontMetricsF(text->property("font").value<QFont>()).height());
    QRectF found;
    for (qreal y = step / 2; y < text->height(); y += step) {
        if (!found.isNull() && y > found.top() + lineHeight)
            break;
        for (qreal x = step / 2; x < text->width(); x += step) {
            QString at;
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, at), Q_ARG(qreal, x), Q_ARG(qreal, y));
            if (at != link)
                continue;
            const QRectF cell(x - step / 2, y - step / 2, step, step);
            found = found.isNull() ? cell : found.united(cell);
        }
    }
    return found;
}

}  // namespace tavix
