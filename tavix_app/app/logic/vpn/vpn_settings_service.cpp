/*
 * Keeps the VPN settings as plain members and moves each one to or from the preference store
 * through its own use case. A stored change follows one order: set the member, emit changed(),
 * then write, so listeners react before the store has answered. The two strategy flags,
 * recommended and last selected, are meant to be opposites.
 */
#include "tavix_app/app/logic/vpn/vpn_settings_service.h"

#include "shared/async/spawn.h"
#include "shared/async/when_all.h"

#include <utility>
#include <vector>

namespace tavix {

VpnSettingsService::VpnSettingsService(VpnUseCases useCases, QObject* parent)
    : QObject(parent), m_useCases(std::move(useCases))
{
}

// Returns a reference so that save() can flip the member in place. Any key without a case of its
// own lands on m_isRecommended, server keys included, so save() handles those before it calls
// this.
bool& VpnSettingsService::flag(SettingsPrefKey key)
{
    switch (key) {
    case SettingsPrefKey::isKillSwitch:
        return m_isKillSwitch;
    case SettingsPrefKey::isAutoConnect:
        return m_isAutoconnect;
    case SettingsPrefKey::isLastSelected:
        return m_isLastSelected;
    default:
        return m_isRecommended;
    }
}

void VpnSettingsService::fetch(SettingsPrefKey key)
{
    switch (key) {
    case SettingsPrefKey::isKillSwitch:
        m_isKillSwitch = m_useCases.fetchKillSwitch->execute();
        break;
    case SettingsPrefKey::isAutoConnect:
        m_isAutoconnect = m_useCases.fetchAutoConnect->execute();
        break;
    case SettingsPrefKey::isLastSelected:
        m_isLastSelected = m_useCases.fetchLastSelected->execute();
        break;
    case SettingsPrefKey::isRecommended:
        m_isRecommended = m_useCases.fetchRecommended->execute();
        break;
    case SettingsPrefKey::lastSelectedServer:
        // A server that was never stored becomes a default ServerModel, not an error.
        m_lastSelectedServer = m_useCases.fetchLastSelectedServer->execute().value_or(ServerModel{});
        break;
    case SettingsPrefKey::lastConnectedServer:
        m_lastConnectedServer = m_useCases.fetchLastConnectedServer->execute().value_or(ServerModel{});
        break;
    }
    emit changed();
}

// Takes the value from the member, so the caller must set that first.
QCoro::Task<> VpnSettingsService::write(SettingsPrefKey key)
{
    switch (key) {
    case SettingsPrefKey::isKillSwitch:
        co_await m_useCases.saveKillSwitch->execute(m_isKillSwitch);
        break;
    case SettingsPrefKey::isAutoConnect:
        co_await m_useCases.saveAutoConnect->execute(m_isAutoconnect);
        break;
    case SettingsPrefKey::isLastSelected:
        co_await m_useCases.saveLastSelected->execute(m_isLastSelected);
        break;
    case SettingsPrefKey::isRecommended:
        co_await m_useCases.saveRecommended->execute(m_isRecommended);
        break;
    case SettingsPrefKey::lastSelectedServer:
        co_await m_useCases.saveLastSelectedServer->execute(m_lastSelectedServer);
        break;
    case SettingsPrefKey::lastConnectedServer:
        co_await m_useCases.saveLastConnectedServer->execute(m_lastConnectedServer);
        break;
    }
}

QCoro::Task<> VpnSettingsService::save(SettingsPrefKey key, std::optional<ServerModel> server)
{
    switch (key) {
    case SettingsPrefKey::lastSelectedServer:
        // Without a server this clears the selection, because the default model takes its place.
        m_selectedServer = server.value_or(ServerModel{});
        // Kept in step with what is stored, so a strategy that reads the last selection sees the newest one.
        m_lastSelectedServer = m_selectedServer;
        break;
    case SettingsPrefKey::lastConnectedServer:
        m_lastConnectedServer = server.value_or(ServerModel{});
        break;
    default:
        // Toggles and does not set: with the kill switch on, one call turns it off and the next
        // turns it on again.
        flag(key) = !flag(key);
        break;
    }
    emit changed();
    // The write takes the value as it is now; a later change starts its own write.
    spawn(write(key), QStringLiteral("VpnSettingsService"));
    co_return;
}

QCoro::Task<> VpnSettingsService::setServerSelectionStrategy(bool recommended)
{
    // Both flags change before changed() goes out, so no listener sees them agree in between.
    m_isRecommended = recommended;
    m_isLastSelected = !recommended;
    emit changed();
    std::vector<QCoro::Task<bool>> writes;
    // Each task starts when it is created, so the two writes overlap and are then awaited
    // together.
    writes.push_back(m_useCases.saveRecommended->execute(recommended));
    writes.push_back(m_useCases.saveLastSelected->execute(!recommended));
    co_await whenAll(std::move(writes));
}

QCoro::Task<> VpnSettingsService::normalizeServerSelectionStrategy()
{
    // Equal flags name no single strategy, and the recommended one decides: true/true becomes
    // true/false, and false/false becomes false/true. Flags that already differ cause no write.
    if (m_isRecommended == m_isLastSelected) {
        co_await setServerSelectionStrategy(m_isRecommended);
    }
}

void VpnSettingsService::selectServer(ServerModel server)
{
    // Memory only: m_lastSelectedServer and the stored value stay as they were.
    m_selectedServer = std::move(server);
    emit changed();
}

QCoro::Task<> VpnSettingsService::saveLastConnected(ServerModel server)
{
    m_lastConnectedServer = std::move(server);
    emit changed();
    // Passes the member, since `server` has been moved from.
    co_await m_useCases.saveLastConnectedServer->execute(m_lastConnectedServer);
}

}  // namespace tavix
