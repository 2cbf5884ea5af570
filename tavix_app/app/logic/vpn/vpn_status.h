#pragma once

#include <QObject>
#include <QString>

namespace tavix {

// Holds the application-wide VPN status enumeration for the meta-object system (QML, names).
class VpnStatuses {
    Q_GADGET
public:
    enum class VPNStatus { disconnected, connecting, connected, disconnecting, error };
    Q_ENUM(VPNStatus)
};

using VPNStatus = VpnStatuses::VPNStatus;

// The member's name ("disconnected", ...).
QString vpnStatusName(VPNStatus status);

}  // namespace tavix
