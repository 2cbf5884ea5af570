#pragma once

#include <QFont>
#include <QFontInfo>
#include <QQuickItem>
#include <QStringList>

namespace tavix::testing {

// The visible texts under `root` that render in a family outside `families` (a requested family
// the font database lacks falls back to a system font), one "name 'text': family" entry each.
// Texts that ask for "monospace" are drawn so on purpose (log lines) and are left out.
inline QStringList foreignFontTexts(const QQuickItem* root, const QStringList& families)
{
    QStringList found;
    if (root == nullptr || !root->isVisible() || root->opacity() <= 0) {
        return found;
    }
    const bool isText =
        root->inherits("QQuickText") || root->inherits("QQuickTextInput") || root->inherits("QQuickTextEdit");
    if (isText) {
        const QString text = root->property("text").toString();
        const QFont font = root->property("font").value<QFont>();
        if (!text.trimmed().isEmpty() && !font.families().contains(QStringLiteral("monospace"))) {
            const QString rendered = QFontInfo(font).family();
            if (!families.contains(rendered)) {
                found << QStringLiteral("%1 '%2': %3").arg(root->objectName(), text.left(40), rendered);
            }
        }
    }
    for (const QQuickItem* child : root->childItems()) {
        found << foreignFontTexts(child, families);
    }
    return found;
}

}  // namespace tavix::testing
