#pragma once

#include <QQuickWindow>

namespace tavix::testing {

// Qt Quick's software scene graph frees the textures of a closed window only when it next
// renders one, and those of the pictures its cache still keeps only once the cache lets them go:
// a last, empty window that empties the cache and renders leaves none of them behind at exit
// (the leak check of the sanitize preset would report them).
inline void freeClosedWindowTextures()
{
    QQuickWindow flush;
    flush.resize(8, 8);
    flush.releaseResources();
    flush.grabWindow();
}

}  // namespace tavix::testing
