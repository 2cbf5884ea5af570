#include "veltra_singbox_client/src/grpc/daemon_channel.h"

namespace tavix {

namespace {

constexpr int connectTimeoutMs = 5000;
constexpr int initialReconnectBackoffMs = 100;
constexpr int maxReconnectBackoffMs = 1000;

}  // namespace

std::shared_ptr<grpc::Channel> createDaemonChannel(const QString& address)
{
    grpc::ChannelArguments args;
    // gRPC uses the minimum reconnect back-off as the deadline of each connection attempt.
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, connectTimeoutMs);
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, initialReconnectBackoffMs);
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, maxReconnectBackoffMs);
    // Each channel gets its own connection; the worker's channel must not share the daemon's.
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    return grpc::CreateCustomChannel(address.toStdString(), grpc::InsecureChannelCredentials(), args);
}

}  // namespace tavix
