#include "shared/network/system_connectivity.h"

#include "shared/network/netlink_route_monitor.h"

#include <QNetworkInformation>

namespace tavix {

SystemConnectivity::SystemConnectivity(QObject* parent)
    : QObject(parent), m_kinds(connectivityFromSystem(nullptr))
{
#ifdef Q_OS_LINUX
    // Qt's lookup would load every backend plugin (with GIO and a D-Bus connection) to find one.
    m_monitor = std::make_unique<NetlinkRouteMonitor>([this](const NetworkLinkState& state) {
        update(connectivityFromSystem(state.reachability(), state.transportMedium()));
    });
#else
    // Looking for a backend is a plugin search: done once per process.
    static const bool hasBackend = QNetworkInformation::instance() ||
                                   QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (hasBackend) {
        const auto* info = QNetworkInformation::instance();
        const auto changed = [this]() { update(connectivityFromSystem(QNetworkInformation::instance())); };
        connect(info, &QNetworkInformation::reachabilityChanged, this, changed);
        connect(info, &QNetworkInformation::transportMediumChanged, this, changed);
        m_kinds = connectivityFromSystem(info);
    }
#endif
}

SystemConnectivity::~SystemConnectivity() = default;

void SystemConnectivity::update(QList<ConnectivityKind> kinds)
{
    if (kinds == m_kinds) {
        return;
    }
    m_kinds = std::move(kinds);
    emit kindsChanged(m_kinds);
}

}  // namespace tavix
