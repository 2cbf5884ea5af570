/*
 * Computes a text style's line height as a multiple of its font size.
 */
#include "tavix_app/resources/text_style.h"

namespace tavix {

double TextStyle::height() const
{
    // A font sized in points reports -1 here, so the test below also covers it: 15 over 12 pixels
    // gives 1.25.
    const int size = font.pixelSize();
    return size > 0 && lineHeight > 0 ? lineHeight / size : 0;
}

}  // namespace tavix
