#pragma once

#include "domain/src/entity/client_log_enums.h"
#include "domain/src/entity/value_type.h"

namespace tavix {

// The stored and sent form of a client-log level, spelled like the value names.
enum class ClientLogLevelData { debug, info, warn, error };
TAVIX_ENUM_NAMES(ClientLogLevelData, "debug", "info", "warn", "error");

// Both enumerations list the levels in the same order, so the position is the mapping.
inline ClientLogLevelData toClientLogLevelData(ClientLogLevel level)
{
    return static_cast<ClientLogLevelData>(static_cast<int>(level));
}

inline ClientLogLevel toClientLogLevel(ClientLogLevelData level)
{
    return static_cast<ClientLogLevel>(static_cast<int>(level));
}

}  // namespace tavix
