/*
 * Sets a pixel line height on a copy of a style, leaving the caller's own untouched.
 */
#include "tavix_app/resources/figma_text_style.h"

namespace tavix {

TextStyle FigmaTextStyle::withLineHeight(TextStyle style, double lineHeightPx)
{
    // QFont reports -1 here when its size was set in points, so such a style also comes back
    // unchanged.
    if (style.font.pixelSize() <= 0) {
        return style;
    }
    style.lineHeight = lineHeightPx;
    return style;
}

}  // namespace tavix
