#pragma once

#include <QString>

#include <optional>

namespace tavix {

// How the server of a connection was chosen; stored by its text.
enum class VpnConnectionMode { auto_, manual };

// The preference that holds the mode of the last connection.
inline const QString vpnLastConnectionModeKey = QStringLiteral("vpn_last_connection_mode");

QString vpnConnectionModeStorage(VpnConnectionMode mode);
// The member whose storage text equals the text, or none.
std::optional<VpnConnectionMode> vpnConnectionModeFromStorage(const QString& text);

}  // namespace tavix
