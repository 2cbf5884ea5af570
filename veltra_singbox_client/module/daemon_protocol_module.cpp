// Entry of the daemon protocol's module, which the application loads the first time it talks to
// the engine daemon.
#include "veltra_singbox_client/src/grpc/grpc_daemon_protocol.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT tavix::DaemonProtocol* veltra_daemon_protocol()
{
    return &tavix::GrpcDaemonProtocol::instance();
}
