/*
 * Spreads the daemon's gRPC interface over four service classes. Starting, stopping and watching
 * sit in different classes, so those three must be given the same engine for a start in one to
 * show up in the streams of another. They keep no session state themselves; concurrent calls meet
 * under the engine's lock.
 */
#pragma once

#include "standins/daemon/standin_engine.h"

#include "daemon.grpc.pb.h"
#include "singbox_desktop.grpc.pb.h"

namespace standin {

using google::protobuf::Empty;

class StartedServiceImpl final : public daemon::StartedService::Service {
public:
    // Keeps only the address, so the engine has to outlive the service and its open streams.
    explicit StartedServiceImpl(StandinEngine& engine) : m_engine(&engine) {}
    grpc::Status SubscribeServiceStatus(grpc::ServerContext* context, const Empty*,
                                        grpc::ServerWriter<daemon::ServiceStatus>* writer) override;
    grpc::Status SubscribeStatus(grpc::ServerContext* context, const daemon::SubscribeStatusRequest* request,
                                 grpc::ServerWriter<daemon::Status>* writer) override;
    grpc::Status SubscribeGroups(grpc::ServerContext* context, const Empty*, grpc::ServerWriter<daemon::Groups>* writer) override;
    grpc::Status URLTest(grpc::ServerContext*, const daemon::URLTestRequest* request, Empty*) override;
    grpc::Status SelectOutbound(grpc::ServerContext*, const daemon::SelectOutboundRequest* request, Empty*) override;
    grpc::Status CloseAllConnections(grpc::ServerContext*, const Empty*, Empty*) override;

private:
    StandinEngine* m_engine;
};

// Must share its engine with ControlServiceImpl: a stop cancels a pending start by raising that
// engine's session number.
class ManagedServiceImpl final : public daemon::ManagedService::Service {
public:
    explicit ManagedServiceImpl(StandinEngine& engine) : m_engine(&engine) {}
    grpc::Status StopService(grpc::ServerContext* context, const Empty*, Empty*) override;

private:
    StandinEngine* m_engine;
};

// An accepted start returns while the engine is still STARTING; the outcome is reported by the
// status stream.
class ControlServiceImpl final : public singbox_desktop::ControlService::Service {
public:
    explicit ControlServiceImpl(StandinEngine& engine) : m_engine(&engine) {}
    grpc::Status StartService(grpc::ServerContext* context, const singbox_desktop::StartServiceRequest* request,
                              Empty*) override;
    grpc::Status GetDaemonInfo(grpc::ServerContext* context, const Empty*, singbox_desktop::DaemonInfo* info) override;

private:
    StandinEngine* m_engine;
};

// Needs no engine, because it judges the document alone; a check therefore leaves a running
// session undisturbed.
class ApplicationServiceImpl final : public singbox_desktop::ApplicationService::Service {
public:
    grpc::Status CheckConfig(grpc::ServerContext*, const singbox_desktop::ConfigContent* request, Empty*) override;
};

// Remembers the size and time of the executable this daemon was started from; GetDaemonInfo
// reports them, so a file replaced on disk afterwards shows up as a different daemon.
void recordOwnExecutable();

// Blocks until the caller cancels the call (or gives up after a long while).
void holdUntilCancelled(grpc::ServerContext* context);

}  // namespace standin
