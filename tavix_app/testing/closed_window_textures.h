#pragma once

#include <QQuickWindow>

namespace tavix::testing {

// Qt Quick's software scene graph frees the textures of a closed window only when it next
// renders one: a last, empty window leaves none of them behind at exit (the leak check of the
// sanitize preset would report them).
inline void freeClosedWindowTextures()
{
    QQuickWindow flush;
    flush.resize(8, 8);
    flush.grabWindow();
}

}  // namespace tavix::testing
