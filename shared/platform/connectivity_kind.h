#pragma once

#include <QList>
#include <QNetworkInformation>
#include <QString>

// Header-only: the system connectivity library (which the native plugins link as well) maps the
// system's answer with this one rule.

namespace tavix {

// Kinds of network connection the platform reports; an empty report or only `none` means offline.
enum class ConnectivityKind { none, wifi, ethernet, mobile, vpn, bluetooth, other };

inline QString connectivityKindName(ConnectivityKind kind)
{
    switch (kind) {
    case ConnectivityKind::none:
        return QStringLiteral("none");
    case ConnectivityKind::wifi:
        return QStringLiteral("wifi");
    case ConnectivityKind::ethernet:
        return QStringLiteral("ethernet");
    case ConnectivityKind::mobile:
        return QStringLiteral("mobile");
    case ConnectivityKind::vpn:
        return QStringLiteral("vpn");
    case ConnectivityKind::bluetooth:
        return QStringLiteral("bluetooth");
    case ConnectivityKind::other:
        return QStringLiteral("other");
    }
    return {};
}

// The kinds for what the system reports. When it cannot tell (unknown reachability) the device
// counts as connected through an unknown kind: a wrong "offline" would block every request.
inline QList<ConnectivityKind> connectivityFromSystem(QNetworkInformation::Reachability reachability,
                                                      QNetworkInformation::TransportMedium medium)
{
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    if (reachability == Reachability::Disconnected) {
        return {ConnectivityKind::none};
    }
    if (reachability == Reachability::Unknown) {
        return {ConnectivityKind::other};
    }
    switch (medium) {
    case Medium::Ethernet:
        return {ConnectivityKind::ethernet};
    case Medium::WiFi:
        return {ConnectivityKind::wifi};
    case Medium::Cellular:
        return {ConnectivityKind::mobile};
    case Medium::Bluetooth:
        return {ConnectivityKind::bluetooth};
    case Medium::Unknown:
        break;
    }
    return {ConnectivityKind::other};
}

// The same for the loaded backend; no backend (nullptr) is an unknown answer.
inline QList<ConnectivityKind> connectivityFromSystem(const QNetworkInformation* info)
{
    if (!info) {
        return connectivityFromSystem(QNetworkInformation::Reachability::Unknown, QNetworkInformation::TransportMedium::Unknown);
    }
    return connectivityFromSystem(info->reachability(), info->transportMedium());
}

}  // namespace tavix
