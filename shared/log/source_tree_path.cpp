/*
 * Resolves and cleans the name before comparing prefixes: ../src/a.cpp built in /w/build/ with
 * root /w/src/ gives a.cpp.
 */
#include "shared/log/source_tree_path.h"

#include <QDir>

namespace tavix {

QString SourceTreePath::of(const QString& file, const QString& sourceRoot, const QString& buildRoot)
{
    const QString absolute = QDir::cleanPath(QDir::isRelativePath(file) ? buildRoot + file : file);
    return absolute.startsWith(sourceRoot) ? absolute.mid(sourceRoot.size()) : file;
}

}  // namespace tavix
