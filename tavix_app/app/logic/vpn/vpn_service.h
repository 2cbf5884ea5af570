/*
 * Puts one object in front of three services, for the settings, the server lists and the
 * connection, so that callers read state and send commands in a single place. Getters pass
 * straight through to the service that holds the value; the facade itself stores three flags about
 * start-up: loading, failed, and auto-connect wanted. The signals carry no values, so a listener
 * reads the getters again after each one. Commands are coroutines whose results show up in the
 * getters, and errors meant for the user go through the OnError callback.
 */
#pragma once

#include "domain/src/entity/server_model.h"
#include "domain/src/entity/speedtest_model.h"
#include "domain/src/events/app_event_sink.h"
#include "shared/async/shared_op.h"
#include "shared/state/liveness.h"
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"
#include "tavix_app/app/logic/vpn/vpn_server_service.h"
#include "tavix_app/app/logic/vpn/vpn_settings_service.h"
#include "tavix_app/app/logic/vpn/vpn_use_cases.h"
#include "tavix_app/app/logic/vpn_control.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

// The one way into the VPN: owns the settings, the server lists and the connection, hands out
// their state, and runs the start-up check and the load of the VPN data for the main shell.
class VpnService final : public VpnControl {
    Q_OBJECT
    Q_PROPERTY(bool isLoadingInitData READ isLoadingInitData NOTIFY isLoadingInitDataChanged)
    Q_PROPERTY(bool isErrorInitData READ isErrorInitData NOTIFY isErrorInitDataChanged)
    Q_PROPERTY(bool isAutoConnectRequested READ isAutoConnectRequested NOTIFY isAutoConnectRequestedChanged)
public:
    using Environment = VpnConnectionService::Environment;
    using OnError = RequestFailureHandler::OnError;

    static inline const QString logName = QStringLiteral("VpnService");

    // The empty server (no server) and the automatic one (the service chooses).
    static ServerModel emptyServer() { return ServerModel{}; }
    static ServerModel autoServer()
    {
        // The id -1 is what VpnSettingsService::isAutoServerSelected() tests for, so the two must
        // change together.
        ServerModel server;
        server.id = -1;
        return server;
    }

    // Returns at once; the start-up check runs on.
    VpnService(AppEventSink& eventBus, std::function<void(bool)> onVpnActiveChanged, VpnUseCases useCases,
               Environment environment, QObject* parent = nullptr);
    ~VpnService() override;

    // The start-up check, started by the constructor and never run again: every caller joins the
    // one run and meets its outcome, a failure included.
    QCoro::Task<> initialization();

    QCoro::Task<> initDataMainFlow();
    QCoro::Task<> initSelectedServer();
    QCoro::Task<> refreshState() override;
    // The store reads isAutoServerSelected() once, on its first recompute after this turns false,
    // so the selection has to be settled by then.
    void setLoadingInitData(bool value);
    void setErrorInitData(bool value);
    // A one-shot request: the store answers true by setting it back to false and then connecting.
    void setAutoConnectRequested(bool value);
    QCoro::Task<> fetchSettingsParameters(SettingsPrefKey key);

    // Forwarded unchanged.
    QCoro::Task<> setSettingsParameters(SettingsPrefKey key, std::optional<ServerModel> server = std::nullopt);
    // True picks the recommended strategy and false the last selected server; the settings service
    // keeps them as two opposite flags.
    QCoro::Task<> setServerSelectionStrategy(bool recommended);
    // Changes the selection in memory only, while setSettingsParameters() with lastSelectedServer
    // also stores it.
    void selectServer(ServerModel server);
    QCoro::Task<bool> fetchFreeServers();
    QCoro::Task<bool> fetchPremiumServers();
    QCoro::Task<bool> fetchPrivateServers();
    QCoro::Task<> fetchFreeFavouritesServers();
    QCoro::Task<> fetchPremiumFavouritesServers();
    QCoro::Task<> fetchPrivateFavouritesServers();
    // On false the store puts the old favourite mark back; it does the same on an exception before
    // passing it on.
    QCoro::Task<bool> setFavouriteServer(bool add, OnError onError, ServerModel server);
    void updateFavourite(qint64 serverId, bool isFavourite);
    // An empty optional means no answer, and the store then leaves its lists as they are.
    QCoro::Task<std::optional<ServerLists>> searchServersByIp(QString text);
    // For an automatic connect the store passes 0 for both ids.
    QCoro::Task<> actionConnectVpn(bool isAuto, qint64 countryId, OnError onError, qint64 vpnServerId);
    QCoro::Task<> disconnectRequest() override;
    // The store passes true and later calls clearDisconnectedSessionInfo() itself, so the two
    // calls belong together.
    QCoro::Task<> disconnectRequest(bool preserveDisplayInfo);
    QCoro::Task<> disconnectForReconnect();
    QCoro::Task<> clearDisconnectedSessionInfo();
    QCoro::Task<bool> hasNetworkConnection();
    QCoro::Task<> selectOutboundOption(QString tag);
    QCoro::Task<> refreshOutboundPing();

    bool isLoadingInitData() const { return m_isLoadingInitData; }
    bool isErrorInitData() const { return m_isErrorInitData; }
    bool isAutoConnectRequested() const { return m_isAutoConnectRequested; }

    // The owned services' state itself (references, never copies).
    VPNStatus status() const override { return m_connection->status(); }
    VPNStatus vpnStatus() const { return m_connection->status(); }
    const QString& traffic() const { return m_connection->traffic(); }
    const QString& connectCountry() const { return m_connection->connectCountry(); }
    const QString& connectIpServer() const { return m_connection->connectIpServer(); }
    qint64 connectCountryId() const { return m_connection->connectCountryId(); }
    qint64 connectVpnServerId() const { return m_connection->connectVpnServerId(); }
    const QList<VpnOutboundOption>& outboundOptions() const { return m_connection->outboundOptions(); }
    bool isKillSwitch() const { return m_settings->isKillSwitch(); }
    bool isAutoconnect() const { return m_settings->isAutoconnect(); }
    bool isLastSelected() const { return m_settings->isLastSelected(); }
    bool isRecommended() const { return m_settings->isRecommended(); }
    // The reference follows the settings member, so it may show another server after a co_await;
    // copy it when the value must hold still.
    const ServerModel& selectedServer() const { return m_settings->selectedServer(); }
    const ServerModel& lastSelectedServer() const { return m_settings->lastSelectedServer(); }
    const ServerModel& lastConnectedServer() const { return m_settings->lastConnectedServer(); }
    // True while the selection's id is -1. The store combines this with a flag of its own.
    bool isAutoServerSelected() const { return m_settings->isAutoServerSelected(); }
    const QList<ServerModel>& freeServers() const { return m_servers->freeServers(); }
    const QList<ServerModel>& premiumServers() const { return m_servers->premiumServers(); }
    const QList<ServerModel>& privateServers() const { return m_servers->privateServers(); }
    const QList<ServerModel>& favouriteFreeServers() const { return m_servers->favouriteFreeServers(); }
    const QList<ServerModel>& favouritePremiumServers() const { return m_servers->favouritePremiumServers(); }
    const QList<ServerModel>& favouritePrivateServers() const { return m_servers->favouritePrivateServers(); }
    // Keyed by the server id as decimal text: server 12 is found under "12".
    const QMap<QString, SpeedtestModel>& speedTests() const { return m_servers->speedTests(); }

signals:
    void isLoadingInitDataChanged();
    void isErrorInitDataChanged();
    void isAutoConnectRequestedChanged();
    // Any state above changed.
    void changed();

private:
    QCoro::Task<> init();
    QCoro::Task<> startInitialization();
    QCoro::Task<> loadInitData();
    QCoro::Task<> requestAutoConnect(ServerModel chosen, bool everConnected);
    void choose(const ServerModel& server);

    VpnUseCases m_useCases;
    VpnUiFeedback* m_feedback;
    // Members are destroyed from the bottom up, so reordering these three changes which service
    // goes first.
    std::unique_ptr<VpnSettingsService> m_settings;
    std::unique_ptr<VpnServerService> m_servers;
    std::unique_ptr<VpnConnectionService> m_connection;
    SharedOp<> m_initialization{SharedOp<>::Keep::firstRun};
    // Starts as true, so the shell shows loading before the first load has begun.
    bool m_isLoadingInitData = true;
    bool m_isErrorInitData = false;
    bool m_isAutoConnectRequested = false;
    Liveness m_liveness;
};

}  // namespace tavix
