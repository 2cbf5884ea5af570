/*
 * Maps a connection mode to its stored text and back; the reverse lookup compares against the
 * forward mapping, so the two directions cannot drift apart.
 */
#include "tavix_app/app/logic/vpn/vpn_connection_mode.h"

namespace tavix {

QString vpnConnectionModeStorage(VpnConnectionMode mode)
{
    return mode == VpnConnectionMode::auto_ ? QStringLiteral("auto") : QStringLiteral("manual");
}

std::optional<VpnConnectionMode> vpnConnectionModeFromStorage(const QString& text)
{
    for (const VpnConnectionMode mode : {VpnConnectionMode::auto_, VpnConnectionMode::manual}) {
        if (vpnConnectionModeStorage(mode) == text) {
            return mode;
        }
    }
    return std::nullopt;
}

}  // namespace tavix
