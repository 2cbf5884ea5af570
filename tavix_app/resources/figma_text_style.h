#pragma once

#include "tavix_app/resources/text_style.h"

namespace tavix {

// Line heights given in pixels, as the designs give them.
class FigmaTextStyle {
public:
    // The style with the given line height; a style without a font size is returned unchanged.
    static TextStyle withLineHeight(TextStyle style, double lineHeightPx);
};

}  // namespace tavix
