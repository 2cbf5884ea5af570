#pragma once

#include <QString>

#include <optional>

namespace tavix {

// The tunnel protocol of a VPN order; only the member names matter.
enum class VpnProtocol { vless, singbox, shadowsocks };

QString vpnProtocolName(VpnProtocol protocol);
std::optional<VpnProtocol> vpnProtocolFromName(const QString& name);

}  // namespace tavix
