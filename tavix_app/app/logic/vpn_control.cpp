/*
 * Turns a VPN status into its lower-case name.
 */
#include "tavix_app/app/logic/vpn_control.h"

namespace tavix {

QString vpnStatusName(VPNStatus status)
{
    // Without a default, compilers can warn about an unhandled status.
    switch (status) {
    case VPNStatus::disconnected: return QStringLiteral("disconnected");
    case VPNStatus::connecting: return QStringLiteral("connecting");
    case VPNStatus::connected: return QStringLiteral("connected");
    case VPNStatus::disconnecting: return QStringLiteral("disconnecting");
    case VPNStatus::error: return QStringLiteral("error");
    }
    // Reached only for values outside the enum.
    return {};
}

}  // namespace tavix
