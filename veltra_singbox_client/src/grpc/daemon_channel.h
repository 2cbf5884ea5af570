#pragma once

#include <QString>

#include <grpcpp/grpcpp.h>

#include <memory>

namespace tavix {

// A plain-text channel to a local daemon or worker: connect time-out 5 s, and a short, bounded
// reconnect back-off, so a daemon started a moment ago is reached on the next attempt
// instead of after gRPC's default back-off of up to two minutes.
std::shared_ptr<grpc::Channel> createDaemonChannel(const QString& address);

}  // namespace tavix
