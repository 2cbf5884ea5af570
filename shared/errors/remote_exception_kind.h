#pragma once

#include <QString>

namespace tavix {

// Only the names matter; no index leaves the process.
enum class RemoteExceptionKind {
    noInternet,
    network,
    serverDefined,
    serverUndefined,
    badCertificate,
    refreshTokenFailed,
    timeout,
    cancellation,
    invalidResponse,
    unknown,
};

QString remoteExceptionKindName(RemoteExceptionKind kind);

}  // namespace tavix
