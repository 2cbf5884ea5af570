#pragma once

#include "data/src/repositories/source/preference/settings_pref_key.h"
#include "domain/src/entity/server_model.h"
#include "tavix_app/app/logic/vpn/vpn_use_cases.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

namespace tavix {

// The user's VPN settings held in memory and moved to and from the preference store.
// Reads are synchronous; writes go on in the background except where a caller awaits them.
class VpnSettingsService : public QObject {
    Q_OBJECT
public:
    explicit VpnSettingsService(VpnUseCases useCases, QObject* parent = nullptr);

    bool isKillSwitch() const { return m_isKillSwitch; }
    bool isAutoconnect() const { return m_isAutoconnect; }
    bool isLastSelected() const { return m_isLastSelected; }
    bool isRecommended() const { return m_isRecommended; }
    const ServerModel& selectedServer() const { return m_selectedServer; }
    const ServerModel& lastSelectedServer() const { return m_lastSelectedServer; }
    const ServerModel& lastConnectedServer() const { return m_lastConnectedServer; }
    bool isAutoServerSelected() const { return m_selectedServer.id == -1; }

    void fetch(SettingsPrefKey key);
    // Completes once the in-memory change is made; the write goes on afterwards.
    QCoro::Task<> save(SettingsPrefKey key, std::optional<ServerModel> server = std::nullopt);
    QCoro::Task<> setServerSelectionStrategy(bool recommended);
    // Makes the two strategy flags exclusive again when they agree.
    QCoro::Task<> normalizeServerSelectionStrategy();
    void selectServer(ServerModel server);
    QCoro::Task<> saveLastConnected(ServerModel server);

signals:
    void changed();

private:
    bool& flag(SettingsPrefKey key);
    QCoro::Task<> write(SettingsPrefKey key);

    VpnUseCases m_useCases;
    bool m_isKillSwitch = false;
    bool m_isAutoconnect = false;
    bool m_isLastSelected = false;
    bool m_isRecommended = false;
    ServerModel m_selectedServer;
    ServerModel m_lastSelectedServer;
    ServerModel m_lastConnectedServer;
};

}  // namespace tavix
