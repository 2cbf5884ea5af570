#pragma once

#include "shared/log/stack_trace.h"

#include <optional>

namespace tavix {

// Reduces a stack trace to the frames that lie in our own packages.
class DiagnosticStackTrace {
public:
    static constexpr int maxFrames = 8;
    static constexpr int maxLength = 1024;

    // The first 8 own-package locations (package path, line and column), one per line, cut to
    // 1024 characters; none when the trace has no own-package frame.
    static std::optional<QString> format(const StackTrace& stackTrace);
};

}  // namespace tavix
