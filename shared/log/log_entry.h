#pragma once

#include "shared/log/log_level.h"
#include "shared/log/stack_trace.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavix {

// One buffered log record; immutable.
struct LogEntry {
    QDateTime time;  // local time of the call
    LogLevel level = LogLevel::debug;
    QString message;
    std::optional<QString> errorObject;  // text form of the error given to Log::e
    std::optional<StackTrace> stackTrace;
    std::optional<QString> name;

    // "HH:mm:ss.zzz LEVEL [name] message", then the error and the first five stack lines.
    QString formatted() const;
};

}  // namespace tavix
