/*
 * Sizes the pictures of the first-run pages, builds the consent sentence as rich text and strips
 * remote resources from HTML. localOnlyHtml() parses the page into a QTextDocument, then walks its
 * frames, table cells, blocks and fragments, clearing remote backgrounds and collecting remote
 * pictures for removal. One flag records any remote find along the way and decides at the end
 * whether the input or the rewritten document is returned.
 */
#include "tavix_app/app/auth/first_run_layout.h"

#include <QList>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace tavix {

namespace {

// The program's own resources and addresses relative to the page (which lies in them).
bool isOwnResource(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // An address without a scheme can still name a host, as one that starts with two slashes does;
    // that one counts as remote.
    if (scheme.isEmpty()) {
        return url.host().isEmpty();
    }
    return scheme == u"qrc" || scheme == u"data";
}

}  // namespace

QSizeF FirstRunLayout::logoElementSize(qreal availableHeight)
{
    // An available height of 400 gives a logo 100 high and about 102.7 wide, unless the maximum
    // height is lower. A negative height gives an empty size.
    const qreal height = std::clamp(0.25 * availableHeight, 0.0, logoElementMaxHeight);
    return {height * 154 / 150, height};
}

qreal FirstRunLayout::notificationImageSide(qreal availableHeight)
{
    return std::clamp(0.3 * availableHeight, 0.0, notificationImageMaxSide);
}

QString FirstRunLayout::greetingSentence(const QString& pushing, const QString& accept, const QString& youConfirmText,
                                         const QString& termsOfUse, const QString& andText,
                                         const QString& privacyPolicy)
{
    auto link = [](const QString& href, const QString& text) {
        // The texts are escaped, so a translation cannot add markup. Both values go into one arg()
        // call, so a "%1" within the text is not taken for a placeholder.
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(href, text.toHtmlEscaped());
    };
    return pushing.toHtmlEscaped() + QLatin1Char(' ') + QStringLiteral("<b>&quot;%1&quot;,</b>").arg(accept.toHtmlEscaped())
           + QLatin1Char(' ') + youConfirmText.toHtmlEscaped() + QLatin1Char(' ')
           + link(QStringLiteral("terms"), termsOfUse) + QLatin1Char(' ') + andText.toHtmlEscaped() + QLatin1Char(' ')
           + link(QStringLiteral("privacy"), privacyPolicy) + QLatin1Char('.');
}

QString FirstRunLayout::localOnlyHtml(const QString& html)
{
    // Read by the same parser that shows it, so whatever spelling an address takes (character
    // references, missing quotes, upper case) it is judged as the view would load it.
    bool foundRemote = false;
    // Declared after foundRemote, which the resource provider refers to, so the flag outlives the
    // document.
    QTextDocument document;
    document.setResourceProvider([&foundRemote](const QUrl& url) {
        // Once set, the flag stays set: a later address of the program's own must not hide an
        // earlier remote one.
        foundRemote = foundRemote || !isOwnResource(url);
        return QVariant();  // nothing is loaded while reading, not even a style sheet
    });
    document.setHtml(html);

    // Works on a copy for each kind of format; a caller must set the returned format back for the
    // change to take effect.
    auto withoutRemoteBackground = [&foundRemote](auto format) {
        if (format.hasProperty(QTextFormat::BackgroundImageUrl)
            && !isOwnResource(QUrl(format.property(QTextFormat::BackgroundImageUrl).toString()))) {
            format.clearProperty(QTextFormat::BackgroundImageUrl);
            foundRemote = true;
        }
        return format;
    };

    QList<QTextFrame*> frames{document.rootFrame()};
    // The list grows while it is walked, which an index survives and an iterator might not. Nested
    // frames and tables are reached this way at any depth.
    for (qsizetype i = 0; i < frames.size(); ++i) {
        QTextFrame* frame = frames[i];
        frame->setFrameFormat(withoutRemoteBackground(frame->frameFormat()));
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    QTextTableCell cell = table->cellAt(row, column);
                    // A cell that spans several positions is returned for each of them. One at row
                    // 0, column 0 that spans two columns also comes back for column 1, and is
                    // handled only at its origin.
                    if (cell.row() == row && cell.column() == column) {
                        cell.setFormat(withoutRemoteBackground(cell.format()));
                    }
                }
            }
        }
        frames.append(frame->childFrames());
    }

    // Pictures go from the end, so the positions of the earlier ones hold.
    QList<QTextFragment> remoteImages;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        cursor.setBlockFormat(withoutRemoteBackground(block.blockFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // A remote picture is only noted here, since removing it would change the fragments
            // under the iterator. A picture of the program's own stays, but goes on to the
            // background check.
            if (format.isImageFormat() && !isOwnResource(QUrl(format.toImageFormat().name()))) {
                remoteImages.append(fragment);
            } else if (format.hasProperty(QTextFormat::BackgroundImageUrl)) {
                QTextCursor span(&document);
                span.setPosition(fragment.position());
                span.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                span.setCharFormat(withoutRemoteBackground(format));
            }
        }
    }
    for (auto it = remoteImages.crbegin(); it != remoteImages.crend(); ++it) {
        QTextCursor picture(&document);
        picture.setPosition(it->position());
        // Selects the fragment's whole length, as equal pictures side by side can share one
        // fragment.
        picture.setPosition(it->position() + it->length(), QTextCursor::KeepAnchor);
        picture.removeSelectedText();
        foundRemote = true;
    }

    if (!foundRemote) {
        // A page without remote resources comes back exactly as given, spared the exporter's
        // rewriting.
        return html;
    }
    // The view's own font holds, not the one the exporter writes into the body.
    static const QRegularExpression bodyTag(QStringLiteral("<body[^>]*>"));
    return document.toHtml().replace(bodyTag, QStringLiteral("<body>"));
}

}  // namespace tavix
