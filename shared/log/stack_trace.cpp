#include "shared/log/stack_trace.h"

namespace tavix {

QString StackTrace::frameOf(const std::source_location& location)
{
    QString file = QString::fromUtf8(location.file_name());
    const QString root = QStringLiteral(TAVIX_SOURCE_ROOT);
    if (file.startsWith(root)) {
        file = file.mid(root.size());
    }
    // The compiler cache hands sources over relative to the build folder (build/<preset>).
    while (file.startsWith(QLatin1String("../"))) {
        file = file.mid(3);
    }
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
