#pragma once

#include "veltra_singbox_client/src/link/daemon_protocol.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace tavix {

// Loads the daemon protocol's module (gRPC, protobuf and their libraries) from beside the module
// that holds this code, once per process and off the event loop, so the window's first frame never
// waits for it. Later callers share the first load's outcome.
class DaemonProtocolLoader {
public:
    static const QString moduleFileName;
    static const char* const entrySymbol;

    // The protocol, or a StateError saying why the module could not be loaded.
    static QCoro::Task<DaemonProtocol*> load();
    // The source that the production environment uses: a protocol whose links load the module
    // once the daemon answers, after `settle` (when given) has completed.
    static DaemonProtocolSource source(std::function<QCoro::Task<>()> settle = {});
    // The module's path: beside the file this code was loaded from.
    static QString modulePath();
};

}  // namespace tavix
