#pragma once

#include "shared/async/completion.h"
#include "shared/config/service_locator.h"
#include "shared/state/liveness.h"
#include "veltra_singbox_client/src/desktop/application_worker.h"
#include "veltra_singbox_client/src/desktop/daemon_service_manager.h"
#include "veltra_singbox_client/src/desktop/singbox_environment.h"
#include "veltra_singbox_client/src/link/daemon_protocol.h"
#include "veltra_singbox_client/src/model/broadcast.h"
#include "veltra_singbox_client/src/model/engine_models.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace tavix {

struct FollowLoop;

// The desktop platform of the engine client: the link to the daemon, the service manager, the
// configuration-check worker, and the loops that follow the daemon's streams. The daemon's
// protocol comes from the environment's source when the desktop is first initialised.
// Lives on the event loop; every result of a call is handed there before it is used.
// Destroying it ends its stream loops: their calls are cancelled and nothing reaches it later.
class SingboxDesktop {
public:
    static const QString notInitializedMessage;

    explicit SingboxDesktop(SingboxEnvironment environment);
    ~SingboxDesktop();
    SingboxDesktop(const SingboxDesktop&) = delete;
    SingboxDesktop& operator=(const SingboxDesktop&) = delete;

    // Registers the process's one desktop, over the process's environment, with the locator.
    // `settle`, when given, is awaited before the daemon protocol's module first loads.
    static void registerWith(ServiceLocator& locator = serviceLocator(), std::function<QCoro::Task<>()> settle = {});

    const SingboxEnvironment& environment() const { return m_environment; }

    // The first call sets the desktop up; later calls keep what is there, so the streams that
    // earlier users follow go on. Calls made while the protocol loads join the first one.
    QCoro::Task<> initialize(EngineOptions options);
    bool isInitialized() const { return m_link != nullptr; }
    const std::optional<EngineOptions>& engineOptions() const { return m_options; }

    QCoro::Task<ServiceState> getServiceState();
    Broadcast<ServiceState>& serviceStateStream() { return m_serviceState; }
    Broadcast<QString>& faultStream() { return m_faults; }
    Broadcast<TrafficStats>& trafficStatsStream() { return m_traffic; }
    Broadcast<QList<OutboundGroup>>& outboundGroupStream() { return m_groups; }

    QCoro::Task<> connect(SessionOptions options);
    QCoro::Task<> disconnect();
    QCoro::Task<> checkConfig(QString content);
    QCoro::Task<> urlTest(QString groupTag);
    QCoro::Task<> selectOutbound(QString groupTag, QString outboundTag);
    QCoro::Task<> closeAllConnections();
    QCoro::Task<bool> requestVPNPermission();

    // Exposed for tests of the staleness rule.
    bool _isStaleInstall(const DaemonInfoMessage& info) const;
    DaemonServiceManager* serviceManager() const { return m_manager.get(); }

    static ServiceState stateFromStatus(int status);

private:
    QCoro::Task<> _doInitialize(EngineOptions options);
    QCoro::Task<std::optional<DaemonInfoMessage>> _daemonInfoOrNull();
    QCoro::Task<bool> _waitForDaemon();
    // The three subscription loops (status with faults, traffic, groups), each started once.
    std::shared_ptr<FollowLoop> newLoop();
    void startStatusLoop();
    void startTrafficLoop();
    void startGroupLoop();
    DaemonLink& link() const;

    SingboxEnvironment m_environment;
    std::optional<EngineOptions> m_options;
    std::optional<Completion<>> m_initializing;
    std::unique_ptr<DaemonLink> m_link;
    std::unique_ptr<DaemonServiceManager> m_manager;
    std::unique_ptr<ApplicationWorker> m_worker;

    Broadcast<ServiceState> m_serviceState;
    Broadcast<QString> m_faults;
    Broadcast<TrafficStats> m_traffic;
    Broadcast<QList<OutboundGroup>> m_groups;
    bool m_statusLoopStarted = false;
    bool m_trafficLoopStarted = false;
    bool m_groupLoopStarted = false;
    std::optional<ServiceState> m_lastState;
    bool m_stateFollowed = false;  // the status loop's current subscription has delivered a message
    std::vector<std::shared_ptr<FollowLoop>> m_loops;
    Liveness m_alive;  // gone with the desktop
};

}  // namespace tavix
