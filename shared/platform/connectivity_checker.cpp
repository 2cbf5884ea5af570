#include "shared/platform/connectivity_checker.h"

#include <QNetworkInformation>

namespace tavix {

QString connectivityKindName(ConnectivityKind kind)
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

bool ConnectivityChecker::isOnline(const QList<ConnectivityKind>& kinds)
{
    for (const auto kind : kinds) {
        if (kind != ConnectivityKind::none) {
            return true;
        }
    }
    return false;
}

namespace {

std::shared_ptr<ConnectivityChecker>& sharedChecker()
{
    static std::shared_ptr<ConnectivityChecker> checker;
    return checker;
}

}  // namespace

std::shared_ptr<ConnectivityChecker> ConnectivityChecker::shared()
{
    if (!sharedChecker()) {
        sharedChecker() = std::make_shared<QtConnectivityChecker>();
    }
    return sharedChecker();
}

void ConnectivityChecker::setShared(std::shared_ptr<ConnectivityChecker> checker)
{
    sharedChecker() = std::move(checker);
}

QCoro::Task<QList<ConnectivityKind>> QtConnectivityChecker::checkConnectivity()
{
    // Looking for a backend is a plugin search: done once per process.
    static const bool hasBackend = QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
    const auto* info = hasBackend ? QNetworkInformation::instance() : nullptr;
    if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown) {
        co_return QList<ConnectivityKind>{ConnectivityKind::other};
    }
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected) {
        co_return QList<ConnectivityKind>{ConnectivityKind::none};
    }
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        co_return QList<ConnectivityKind>{ConnectivityKind::ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
        co_return QList<ConnectivityKind>{ConnectivityKind::wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        co_return QList<ConnectivityKind>{ConnectivityKind::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
        co_return QList<ConnectivityKind>{ConnectivityKind::bluetooth};
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    co_return QList<ConnectivityKind>{ConnectivityKind::other};
}

}  // namespace tavix
