#pragma once

#include "domain/src/entity/value_type.h"

namespace tavix {

// The order is a severity scale; stored by position as "debug", "info", "warn", "error".
enum class ClientLogLevel { debug, info, warn, error };
TAVIX_ENUM_NAMES(ClientLogLevel, "debug", "info", "warn", "error");

// Stored and sent by name.
enum class ClientLogType { lifecycle, screen, http, vpn, state };
TAVIX_ENUM_NAMES(ClientLogType, "lifecycle", "screen", "http", "vpn", "state");

// Why a send was started; sent as the wire reason of the same name.
enum class ClientLogSendReason { periodic, threshold, foreground, launch };
TAVIX_ENUM_NAMES(ClientLogSendReason, "periodic", "threshold", "foreground", "launch");

// Sent as the wire platform of the same name; this client produces only `windows`.
enum class ClientLogPlatform { windows };
TAVIX_ENUM_NAMES(ClientLogPlatform, "windows");

// Sent as the wire network kind of the same name.
enum class ClientLogNetwork { wifi, cellular, none, other };
TAVIX_ENUM_NAMES(ClientLogNetwork, "wifi", "cellular", "none", "other");

// Outcome of one send call; `disabled` comes only from the recorder, never the repository.
enum class ClientLogSendResult { sent, empty, deferred, unavailable, disabled };
TAVIX_ENUM_NAMES(ClientLogSendResult, "sent", "empty", "deferred", "unavailable", "disabled");

}  // namespace tavix
