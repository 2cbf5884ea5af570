#include "tavix_app/app/auth/first_run_layout.h"

#include <QRegularExpression>

#include <algorithm>

namespace tavix {

QSizeF FirstRunLayout::logoElementSize(qreal availableHeight)
{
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
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(href, text.toHtmlEscaped());
    };
    return pushing.toHtmlEscaped() + QLatin1Char(' ') + QStringLiteral("<b>&quot;%1&quot;,</b>").arg(accept.toHtmlEscaped())
           + QLatin1Char(' ') + youConfirmText.toHtmlEscaped() + QLatin1Char(' ')
           + link(QStringLiteral("terms"), termsOfUse) + QLatin1Char(' ') + andText.toHtmlEscaped() + QLatin1Char(' ')
           + link(QStringLiteral("privacy"), privacyPolicy) + QLatin1Char('.');
}

QString FirstRunLayout::localOnlyHtml(const QString& html)
{
    // Anything addressed with a scheme other than the program's own resources.
    static const QString outside = QStringLiteral(R"((?:(?!(?:qrc|data):)[a-z][a-z0-9+.-]*:|//))");
    static const QRegularExpression remoteImage(
        QStringLiteral(R"(<img\b[^>]*\bsrc\s*=\s*["']?\s*)") + outside + QStringLiteral(R"([^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression remoteBackground(
        QStringLiteral(R"(\bbackground\s*=\s*["']?\s*)") + outside + QStringLiteral(R"([^"'\s>]*["']?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression remoteUrl(QStringLiteral(R"(url\(\s*["']?\s*)") + outside
                                                  + QStringLiteral(R"([^)]*\))"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleSheetLink(QStringLiteral(R"(<link\b[^>]*>)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    text.remove(remoteImage);
    text.remove(remoteBackground);
    text.replace(remoteUrl, QStringLiteral("none"));
    text.remove(styleSheetLink);
    return text;
}

}  // namespace tavix
