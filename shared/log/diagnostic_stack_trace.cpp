/*
 * Picks own-package locations out of a trace with one regular expression, dropping frame numbers
 * and foreign frames.
 */
#include "shared/log/diagnostic_stack_trace.h"

#include <QRegularExpression>

namespace tavix {

std::optional<QString> DiagnosticStackTrace::format(const StackTrace& stackTrace)
{
    static const QRegularExpression ownFrame(
        QStringLiteral(R"(package:(?:tavix_app|domain|data|shared)/[A-Za-z0-9_./-]+\.(?:cpp|h):\d+:\d+)"));
    QStringList frames;
    auto it = ownFrame.globalMatch(stackTrace.text());
    while (it.hasNext() && frames.size() < maxFrames) {
        frames << it.next().captured(0);
    }
    if (frames.isEmpty()) {
        return std::nullopt;
    }
    QString text = frames.join(QLatin1Char('\n'));
    // The cut counts characters, not frames, so the last location may lose its line and column.
    if (text.size() > maxLength) {
        text.truncate(maxLength);
    }
    return text;
}

}  // namespace tavix
