/*
 * Converts protocols to names and back; the reverse lookup compares against the forward names, so
 * each spelling is written once.
 */
#include "shared/constants/vpn_protocol.h"

namespace tavix {

QString vpnProtocolName(VpnProtocol protocol)
{
    switch (protocol) {
    case VpnProtocol::vless:
        return QStringLiteral("vless");
    case VpnProtocol::singbox:
        return QStringLiteral("singbox");
    case VpnProtocol::shadowsocks:
        return QStringLiteral("shadowsocks");
    }
    return {};
}

std::optional<VpnProtocol> vpnProtocolFromName(const QString& name)
{
    // A new protocol must join this list too, or its name gives nullopt.
    for (auto protocol : {VpnProtocol::vless, VpnProtocol::singbox, VpnProtocol::shadowsocks}) {
        if (vpnProtocolName(protocol) == name) {
            return protocol;
        }
    }
    return std::nullopt;
}

}  // namespace tavix
