/*
 * Declares the service that ties connect and disconnect requests to one engine and publishes the
 * outcome as Qt properties. Requests come in through public coroutines, while the engine reports
 * status, faults, log lines and outbound options through the callbacks handed to its factory; both
 * sides work on the same private fields. Those fields are shared across suspension points, so a
 * value read before a co_await may be stale after it.
 */
#pragma once

#include "domain/src/entity/server_model.h"
#include "domain/src/entity/vpn_config_model.h"
#include "domain/src/events/app_event_sink.h"
#include "shared/async/completion.h"
#include "shared/async/timer_service.h"
#include "shared/platform/connectivity_checker.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"
#include "tavix_app/app/logic/vpn/vpn_engine.h"
#include "tavix_app/app/logic/vpn/vpn_status.h"
#include "tavix_app/app/logic/vpn/vpn_ui_feedback.h"
#include "tavix_app/app/logic/vpn/vpn_use_cases.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class VpnConnectionTrace;

// The application's one VPN state machine: traced connection attempts against the backend and
// the engine, disconnects with a notice to the backend, engine status and faults, a localized
// message for every failure, and the attempt and disconnect events.
class VpnConnectionService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::VpnStatuses::VPNStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString traffic READ traffic NOTIFY trafficChanged)
    Q_PROPERTY(QString connectCountry READ connectCountry NOTIFY connectCountryChanged)
    Q_PROPERTY(QString connectIpServer READ connectIpServer NOTIFY connectIpServerChanged)
    Q_PROPERTY(qint64 connectCountryId READ connectCountryId NOTIFY connectCountryIdChanged)
    Q_PROPERTY(qint64 connectVpnServerId READ connectVpnServerId NOTIFY connectVpnServerIdChanged)
    Q_PROPERTY(QVariantList outboundOptions READ outboundOptionsList NOTIFY outboundOptionsChanged)
public:
    using StatusCallback = std::function<void(const VpnTraffic&)>;
    using TextCallback = std::function<void(const QString&)>;
    using OptionsCallback = std::function<void(const QList<VpnOutboundOption>&)>;
    // Makes the engine with the service's handlers: fault, log line, outbound options, status.
    using EngineFactory = std::function<std::unique_ptr<VpnEngine>(AppEventSink&, TextCallback onFault, TextCallback onLog,
                                                                   OptionsCallback onOptions, StatusCallback onStatus)>;
    using SaveLastConnected = std::function<QCoro::Task<>(ServerModel)>;
    using SelectedServer = std::function<ServerModel()>;
    using OnError = RequestFailureHandler::OnError;

    // What the service runs on besides its constructor's arguments.
    struct Environment {
        // The three raw pointers default to null and carry no ownership, so whoever fills this
        // struct must keep those objects alive for as long as the service uses them.
        TimerService* timers = nullptr;
        RequestFailureHandler* requests = nullptr;
        VpnUiFeedback* feedback = nullptr;
        // Shared ownership, unlike the pointers above: the copy of the environment in m_env keeps
        // the checker alive by itself.
        std::shared_ptr<ConnectivityChecker> connectivity;
        EngineFactory engineFactory;
    };

    static inline const QString logName = QStringLiteral("VpnConnectionService");
    static constexpr int engineLogCapacity = 20;
    static constexpr std::chrono::milliseconds failureMessageDelay{300};

    // The bus comes in by reference and m_bus is a raw pointer, so the sink must outlive the
    // service.
    VpnConnectionService(AppEventSink& eventBus, SaveLastConnected saveLastConnected,
                         std::function<void(bool)> onVpnActiveChanged, SelectedServer selectedServer, VpnUseCases useCases,
                         Environment environment, QObject* parent = nullptr);
    ~VpnConnectionService() override;

    QCoro::Task<> initialize();
    QCoro::Task<> refreshState();
    // onError is taken by value, as the tag is in selectOutboundOption, because a coroutine frame
    // keeps copies of value parameters, while a reference could dangle after the first suspension.
    QCoro::Task<> actionConnectVpn(bool isAuto, qint64 countryId, OnError onError, qint64 serverId);
    QCoro::Task<> disconnectRequest(bool preserveDisplayInfo = false);
    QCoro::Task<> disconnectForReconnect();
    QCoro::Task<> clearDisconnectedSessionInfo();
    QCoro::Task<bool> hasNetworkConnection();
    QCoro::Task<> selectOutboundOption(QString tag);
    QCoro::Task<> refreshOutboundPing();
    // Fills the running connection's country code and address where they are still empty.
    void fillMissingDisplayInfo(const QString& countryCode, const QString& ip);

    VPNStatus status() const { return m_status; }
    // Like the other accessors that return references, this one points into the service. Copy the
    // value before a co_await, since the field can change while the caller is suspended.
    const QString& traffic() const { return m_traffic; }
    const QString& connectCountry() const { return m_connectCountry; }
    const QString& connectIpServer() const { return m_connectIpServer; }
    qint64 connectCountryId() const { return m_connectCountryId; }
    qint64 connectVpnServerId() const { return m_connectVpnServerId; }
    const QList<VpnOutboundOption>& outboundOptions() const { return m_outboundOptions; }
    QVariantList outboundOptionsList() const;
    // The newest engine log lines, oldest first.
    QStringList engineLog() const { return QStringList(m_engineLog.begin(), m_engineLog.end()); }
    const std::optional<VpnConfigModel>& currentOrder() const { return m_order; }

    // Message choice and fault filters: localization keys and verdicts from the error alone.
    static QString _connectionErrorMessage(std::exception_ptr error);
    // Being static, it cannot read m_status, so the caller has to say whether the connection was
    // up.
    static QString _faultErrorMessage(const QString& text, bool wasConnected);
    static bool _isBenignCommandStreamCancel(const QString& text);
    static bool _isSoftIPCMessage(const QString& text);

signals:
    void statusChanged();
    void trafficChanged();
    void connectCountryChanged();
    void connectIpServerChanged();
    void connectCountryIdChanged();
    void connectVpnServerIdChanged();
    void outboundOptionsChanged();

private:
    // A denial is kept apart from a failure, so a refusal can take its own path through
    // _handlePermissionDenied and _cleanupAfterPermissionDenied.
    enum class PermissionResult { granted, denied, failed };
    struct Attempt;

    // The trace is held by reference across suspensions, so the caller must keep it alive until
    // the returned task has completed. The same holds for the other coroutines that take a trace.
    QCoro::Task<> _actionConnectVpn(bool isAuto, qint64 countryId, OnError onError, qint64 serverId,
                                    VpnConnectionTrace& trace);
    // faultGeneration is a snapshot taken by value. m_faultGeneration can move on while the
    // coroutine is suspended, and a difference between the two shows that it did.
    QCoro::Task<PermissionResult> _requestVpnPermission(quint64 faultGeneration, VpnConnectionTrace& trace);
    void _handlePermissionDenied();
    QCoro::Task<> _cleanupAfterPermissionDenied();
    QCoro::Task<> _handleConnectionFailure(std::exception_ptr error, quint64 faultGeneration, VpnConnectionTrace& trace);
    QCoro::Task<> _stopCancelledAttempt();
    QCoro::Task<> _disconnectPreservingDisplayInfo(bool reconnect);
    QCoro::Task<> _disconnect(bool preserveDisplayInfo, bool reconnect);
    QCoro::Task<bool> _performDisconnect(bool preserveDisplayInfo);

    void _setStatus(VPNStatus status);
    void _handleStatusChanged(const VpnTraffic& traffic);
    void _handleFault(const QString& text);
    void _handleLogChanged(const QString& line);
    void _handleOutboundOptionsChanged(const QList<VpnOutboundOption>& options);
    void _appendEngineLog(const QString& line);
    void _saveLastConnectedIfChanged(const ServerModel& server);
    void _showSnackBar(const QString& key);
    void _recordError(std::exception_ptr error);
    void _emitVpnEvent(VpnAppEvent event);
    void _reportVpnActive();

    void _clearVpnDisplayInfo();
    QCoro::Task<> _clearSessionInfo();
    QCoro::Task<> _restoreSessionInfo();
    QCoro::Task<> _persistSessionInfo(QString ip, QString countryCode);

    // There is one setter here for each Q_PROPERTY. Bindings re-evaluate only when the NOTIFY
    // signal is emitted, so a field written without its signal leaves them showing the old value.
    void setStatusValue(VPNStatus status);
    void setTraffic(QString traffic);
    void setConnectCountry(QString country);
    void setConnectIpServer(QString ip);
    void setConnectCountryId(qint64 id);
    void setConnectVpnServerId(qint64 id);
    void setOutboundOptions(QList<VpnOutboundOption> options);

    AppEventSink* m_bus;
    SaveLastConnected m_saveLastConnected;
    std::function<void(bool)> m_onVpnActiveChanged;
    SelectedServer m_selectedServer;
    VpnUseCases m_useCases;
    Environment m_env;
    std::unique_ptr<VpnEngine> m_engine;

    VPNStatus m_status = VPNStatus::disconnected;
    QString m_traffic = QStringLiteral("DISCONNECTED");
    QString m_connectCountry;
    QString m_connectIpServer;
    qint64 m_connectCountryId = 0;
    qint64 m_connectVpnServerId = 0;
    QList<VpnOutboundOption> m_outboundOptions;

    std::optional<VpnConfigModel> m_order;
    bool m_initializing = false;
    bool m_initialized = false;
    bool m_preservingDisplayInfo = false;
    std::optional<Completion<>> m_pendingCleanup;
    quint64 m_faultGeneration = 0;
    qint64 m_connectAttempts = 0;
    quint64 m_disconnectGeneration = 0;
    // A count can follow overlapping disconnects, for example 1, 2, 1, 0, where a flag would
    // already be cleared when the first of the two ended.
    int m_disconnectsInProgress = 0;
    std::deque<QString> m_engineLog;
    // The optional keeps "nothing saved yet" distinct from the id 0 that the id fields above start
    // with.
    std::optional<qint64> m_lastSavedConnectedServerId;
    std::shared_ptr<Attempt> m_runningAttempt;
    // A QCoro task is not cancelled when the object whose method it runs is destroyed, so a
    // coroutine can resume after the service is gone. This separately allocated flag can be held
    // through a copy or a weak_ptr and checked without touching the service.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tavix
