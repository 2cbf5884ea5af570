#include "shared/log/stack_trace.h"

#include "shared/log/source_tree_path.h"

namespace tavix {

QString StackTrace::frameOf(const std::source_location& location)
{
    // Recognised by the tree's root, not by the path's shape: a packager's build folder may lie anywhere.
    const QString file = SourceTreePath::of(QString::fromUtf8(location.file_name()), QStringLiteral(TAVIX_SOURCE_ROOT),
                                            QStringLiteral(TAVIX_BUILD_ROOT));
    return QStringLiteral("package:%1:%2:%3").arg(file).arg(location.line()).arg(location.column());
}

StackTrace StackTrace::current(std::source_location location)
{
    return fromFrames({frameOf(location)});
}

StackTrace StackTrace::fromFrames(const QStringList& frames)
{
    QStringList lines;
    lines.reserve(frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        lines << QStringLiteral("#%1      %2").arg(i).arg(frames[i]);
    }
    return StackTrace(lines.join(QLatin1Char('\n')));
}

}  // namespace tavix
