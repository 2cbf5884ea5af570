#pragma once

#include <QString>

namespace tavix {

enum class LogLevel { debug, info, warning, error };

// The member's name in capitals, as shown in entries and log views.
QString logLevelName(LogLevel level);

}  // namespace tavix
