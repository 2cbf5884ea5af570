#pragma once

#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace tavix::LevelConnectedVpn {
Q_NAMESPACE
QML_ELEMENT

// The latency class beside a server row; `empty` is no measurement.
enum Value { low, medium, high, empty };
Q_ENUM_NS(Value)

// `empty` shares the high icon, which the server rows tint.
constexpr QStringView iconPath(Value level)
{
    switch (level) {
    case low: return u"assets/icons/low_vpn_connection.svg";
    case medium: return u"assets/icons/medium_vpn_connection.svg";
    case high: return u"assets/icons/high_vpn_connection.svg";
    case empty: return u"assets/icons/high_vpn_connection.svg";
    }
    return {};
}

QString toString(Value level);

}  // namespace tavix::LevelConnectedVpn
