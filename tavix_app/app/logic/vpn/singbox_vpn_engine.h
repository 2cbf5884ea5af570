#pragma once

#include "shared/async/shared_op.h"
#include "shared/async/timer_service.h"
#include "tavix_app/app/logic/vpn/engine_seams.h"
#include "tavix_app/app/logic/vpn/vpn_engine.h"
#include "veltra_singbox_client/src/desktop/singbox_client.h"

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

// The adapter's waits; the defaults are the product's, tests against the stand-in shorten them.
struct VpnEngineTimings {
    std::chrono::milliseconds pingInterval = std::chrono::seconds(45);
    std::chrono::milliseconds connectLimit = std::chrono::seconds(45);
    std::chrono::milliseconds startedLimit = std::chrono::seconds(15);
    std::chrono::milliseconds stopStartedLimit = std::chrono::seconds(2);
    std::chrono::milliseconds stoppedLimit = std::chrono::seconds(5);
    std::chrono::milliseconds statePollDelay = std::chrono::milliseconds(150);
    std::chrono::milliseconds downloadLimit = std::chrono::seconds(20);
};

// What the adapter runs on besides its callbacks.
struct VpnEngineServices {
    std::shared_ptr<SingboxDesktop> desktop;  // the process's one desktop; its timers serve the adapter too
    ConfigHttpClient* http = nullptr;
    VpnEngineTimings timings;
};

// Adapts the engine client to the connection service: status texts, outbound options, the
// start and stop sequences and the periodic URL tests.
class SingboxVpnEngine final : public VpnEngine {
public:
    using StatusCallback = std::function<void(const VpnTraffic&)>;
    using TextCallback = std::function<void(const QString&)>;
    using OptionsCallback = std::function<void(const QList<VpnOutboundOption>&)>;

    static const QString connected;
    static const QString connecting;
    static const QString disconnected;

    SingboxVpnEngine(AppEventSink& bus, VpnEngineServices services, StatusCallback onStatus, TextCallback onLog,
                     TextCallback onFault, OptionsCallback onOptions);

    QCoro::Task<> initialize() override;
    QCoro::Task<> refreshState() override;
    QCoro::Task<> start(QString subUrl, EngineStageRunner& trace) override;
    QCoro::Task<> stop() override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<> selectOutboundOption(QString tag) override;
    QCoro::Task<> refreshOutboundPing() override;

    const QString& status() const { return m_status; }
    const QString& groupTag() const { return m_groupTag; }
    bool pingTimerActive() const { return m_pingTimer.isActive(); }

    // The options of the first selectable group, or none when there is no such group.
    static std::optional<std::pair<QString, QList<VpnOutboundOption>>> optionsFromGroups(const QList<OutboundGroup>& groups);
    static QString _resolveProtocolType(const QString& type, const QString& tag);
    static void sortOptions(QList<VpnOutboundOption>& options);
    // The body decoded by its Content-Type.
    static QString decodeBody(const QByteArray& body, const QByteArray& contentType);

private:
    QCoro::Task<> _doInitialize();
    void _handleServiceState(ServiceState state);
    void _handleTraffic(const TrafficStats& stats);
    // A state read by a wait (started or stopped), handled as a state event when the status differs.
    void _followReadState(ServiceState state);
    void _handleFault(const QString& fault);
    void _handleOutboundGroups(const QList<OutboundGroup>& groups);
    void _emit();
    void _startPingRefreshTimer();
    QCoro::Task<> _stopInternal();
    QCoro::Task<QString> _fetchConfig(QString subUrl);
    void _logConfigHttp(qint64 durationMs, std::optional<int> status, std::optional<QString> error);
    QCoro::Task<bool> _waitUntilServiceStarted(std::chrono::milliseconds limit);
    QCoro::Task<bool> _waitUntilServiceStopped(std::chrono::milliseconds limit);
    // The pause between two reads of a wait; a state on the daemon's status stream ends it early.
    QCoro::Task<> _pauseBeforeNextRead();
    TimerService& timers() const { return *m_services.desktop->environment().timers; }

    AppEventSink* m_bus;
    VpnEngineServices m_services;
    StatusCallback m_onStatus;
    TextCallback m_onLog;
    TextCallback m_onFault;
    OptionsCallback m_onOptions;
    SingboxClient m_client;
    bool m_initialized = false;
    SharedOp<> m_initializing;
    QString m_status;
    QString m_groupTag = QStringLiteral("proxy");
    TimerHandle m_pingTimer;
    Broadcast<ServiceState>::Subscription m_stateSubscription;
    Broadcast<TrafficStats>::Subscription m_trafficSubscription;
    Broadcast<QString>::Subscription m_faultSubscription;
    Broadcast<QList<OutboundGroup>>::Subscription m_groupSubscription;
};

// The connection service's way to its engine; the callbacks in the order fault, log line,
// outbound options, status.
std::unique_ptr<VpnEngine> createVpnEngine(AppEventSink& bus, SingboxVpnEngine::TextCallback onFault,
                                           SingboxVpnEngine::TextCallback onLog, SingboxVpnEngine::OptionsCallback onOptions,
                                           SingboxVpnEngine::StatusCallback onStatus, VpnEngineServices services);

}  // namespace tavix
