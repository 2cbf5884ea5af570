#pragma once

#include "shared/log/stack_trace.h"

#include <QString>

#include <optional>

namespace tavix {

// Where logged errors go to be reported. Capturing returns at once; delivery runs on and a
// failed delivery is dropped without a trace (logging it would feed the error hook again).
class CrashReporter {
public:
    virtual ~CrashReporter() = default;

    virtual void captureException(const QString& error, const std::optional<StackTrace>& stack,
                                  const std::optional<QString>& reason, bool fatal) = 0;
};

}  // namespace tavix
