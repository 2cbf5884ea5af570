/*
 * Turns log entries into readable text, leaving out the name, error and stack parts that are not
 * set.
 */
#include "shared/log/log_entry.h"

#include <QStringList>

namespace tavix {

QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return QStringLiteral("DEBUG");
    case LogLevel::info:
        return QStringLiteral("INFO");
    case LogLevel::warning:
        return QStringLiteral("WARNING");
    case LogLevel::error:
        return QStringLiteral("ERROR");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString LogEntry::formatted() const
{
    QString text = time.toString(QStringLiteral("HH:mm:ss.zzz"));
    text += QLatin1Char(' ') + logLevelName(level) + QLatin1Char(' ');
    if (name && !name->isEmpty()) {
        text += QLatin1Char('[') + *name + QStringLiteral("] ");
    }
    text += message;
    if (errorObject) {
        text += QStringLiteral("\n  error: ") + *errorObject;
    }
    if (stackTrace) {
        // mid stops at the end of a shorter trace, so three lines give three. Lines after the
        // first are indented to stay visibly under their entry.
        const QStringList lines = stackTrace->text().split(QLatin1Char('\n'));
        text += QStringLiteral("\n  stack: ") + lines.mid(0, 5).join(QStringLiteral("\n  "));
    }
    return text;
}

}  // namespace tavix
