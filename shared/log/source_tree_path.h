#pragma once

#include <QString>

namespace tavix {

// A compiled file's name as the path inside the source tree rooted at `sourceRoot`: the compiler
// may have been handed it relative to the build folder `buildRoot` (where it runs; the compiler
// cache does that under its base folder), which can lie anywhere, inside the tree or outside it.
// A file outside the tree keeps its name. Both roots end with '/'.
class SourceTreePath {
public:
    static QString of(const QString& file, const QString& sourceRoot, const QString& buildRoot);
};

}  // namespace tavix
