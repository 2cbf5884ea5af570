#pragma once

#include <QString>

namespace tavix {

// Payment icons come with their colours in CSS classes, which QtSvg ignores: the fill and stroke
// rules of the style blocks are written onto the elements that use those classes.
class SvgStyleInlining {
public:
    // The text with each class's fill and stroke as attributes (an attribute the element already
    // has wins) and its style blocks removed; unchanged when no block holds such a rule.
    static QString inlineSvgStyles(const QString& text);
};

}  // namespace tavix
