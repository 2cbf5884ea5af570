/*
 * Moves fill and stroke rules from an SVG's style blocks onto the elements that use their classes,
 * working on the text with regular expressions instead of an XML tree. rulesOf gathers the rules
 * first; inlineSvgStyles then copies the text piece by piece, sends each tag with a class
 * attribute through rewriteTag, and drops the style blocks at the end.
 */
#include "tavix_app/app/billing/svg_style_inlining.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace tavix {

namespace {

using Declarations = QList<QPair<QString, QString>>;  // property, value; in order
using Rules = QList<QPair<QString, Declarations>>;     // class, declarations; in order

// Used both to read the blocks and to remove them, so the two steps agree on what a block is. The
// lazy match stops at the first closing tag, which keeps two blocks from being taken as one.
const QRegularExpression& styleBlockPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(<style\b[^>]*>([\s\S]*?)<\/style>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Overwrites in place: a repeated key keeps its first position and takes the last value, so
// fill:red;stroke:blue;fill:green gives fill green, then stroke blue.
void setEntry(QList<QPair<QString, QString>>& list, const QString& key, const QString& value)
{
    for (auto& entry : list) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    list.append({key, value});
}

Declarations declarationsOf(const QString& body)
{
    // The colon must follow the name, so fill-opacity and stroke-width are passed over. The value
    // ends at a blank or semicolon: "fill: red !important" gives red.
    static const QRegularExpression declaration(QStringLiteral(R"((fill|stroke)\s*:\s*([^;}\s]+))"),
                                                QRegularExpression::CaseInsensitiveOption);
    Declarations result;
    for (auto it = declaration.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Lower case lets FILL and fill share one entry; the value keeps its case.
        setEntry(result, match.captured(1).toLower(), match.captured(2));
    }
    return result;
}

Rules rulesOf(const QString& text)
{
    // Only the class right before the brace counts: ".a .b {" and ".a, .b {" give b alone.
    static const QRegularExpression rule(QStringLiteral(R"(\.([\w-]+)\s*\{([^}]*)\})"));
    Rules rules;
    for (auto blocks = styleBlockPattern().globalMatch(text); blocks.hasNext();) {
        const QString inner = blocks.next().captured(1);
        for (auto it = rule.globalMatch(inner); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const Declarations declarations = declarationsOf(match.captured(2));
            // Skipped before the lookup, so a rule without colours does not wipe those an earlier
            // rule gave the class.
            if (declarations.isEmpty()) {
                continue;
            }
            bool replaced = false;
            for (auto& entry : rules) {
                if (entry.first == match.captured(1)) {
                    entry.second = declarations;  // a later rule replaces the whole entry
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                rules.append({match.captured(1), declarations});
            }
        }
    }
    return rules;
}

// The pointer leads into rules and holds only while that list is unchanged; null means the class
// has no colours.
const Declarations* find(const Rules& rules, const QString& name)
{
    for (const auto& entry : rules) {
        if (entry.first == name) {
            return &entry.second;
        }
    }
    return nullptr;
}

QString rewriteTag(QString tag, const QString& classes, const Rules& rules)
{
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    static const QRegularExpression tagEnd(QStringLiteral(R"(\s*(/?)>$)"));
    // Classes apply in the order the attribute lists them. The first to give a property wins, as
    // its attribute is then already present for the later ones.
    for (const QString& name : classes.split(blanks, Qt::SkipEmptyParts)) {
        const Declarations* declarations = find(rules, name);
        if (!declarations) {
            continue;
        }
        for (const auto& [property, value] : *declarations) {
            const QRegularExpression present(QRegularExpression::escape(property) + QStringLiteral(R"(\s*=)"),
                                             QRegularExpression::CaseInsensitiveOption);
            if (tag.contains(present)) {
                continue;  // the element's own attribute wins
            }
            // Matches the closing bracket with any slash and blanks before it, so the attribute
            // goes in ahead of them: with fill red, an ending of class="a"/> becomes class="a"
            // fill="red" />.
            const QRegularExpressionMatch end = tagEnd.match(tag);
            if (!end.hasMatch()) {
                continue;
            }
            const bool selfClosing = !end.captured(1).isEmpty();
            tag = tag.left(end.capturedStart()) + QStringLiteral(" %1=\"%2\"").arg(property, value) +
                  (selfClosing ? QStringLiteral(" />") : QStringLiteral(">"));
        }
    }
    return tag;
}

}  // namespace

QString SvgStyleInlining::inlineSvgStyles(const QString& text)
{
    const Rules rules = rulesOf(text);
    if (rules.isEmpty()) {
        return text;
    }
    // The back reference makes the closing quote equal the opening one, and the blank before class
    // keeps data-class out.
    static const QRegularExpression classedTag(QStringLiteral(R"(<[^>]+\sclass=(["'])([^"']+)\1[^>]*>)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype last = 0;
    for (auto it = classedTag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // last marks the end of what has been copied, so the text between tags passes through
        // unchanged.
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += rewriteTag(match.captured(0), match.captured(2), rules);
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result.remove(styleBlockPattern());
}

}  // namespace tavix
