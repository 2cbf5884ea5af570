#include "plugins/connectivity/connectivity_plugin.h"

namespace veltra::plugins {

ConnectivityPlugin::ConnectivityPlugin(PluginRegistrar* registrar) : ChannelPlugin(registrar, "connectivity") {}

void ConnectivityPlugin::loadBackend()
{
    // Loaded on first use, not at registration: it costs a noticeable part of the start-up.
    if (m_backendTried) {
        return;
    }
    m_backendTried = true;
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        auto* info = QNetworkInformation::instance();
        connect(info, &QNetworkInformation::reachabilityChanged, this, &ConnectivityPlugin::publish);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &ConnectivityPlugin::publish);
    }
}

std::optional<QStringList> ConnectivityPlugin::connectionTypes(QNetworkInformation::Reachability reachability,
                                                               QNetworkInformation::TransportMedium medium)
{
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    switch (reachability) {
    case Reachability::Unknown:
        return std::nullopt;
    case Reachability::Disconnected:
        return QStringList{QStringLiteral("none")};
    case Reachability::Local:
    case Reachability::Site:
    case Reachability::Online:
        break;
    }
    switch (medium) {
    case Medium::Ethernet:
        return QStringList{QStringLiteral("ethernet")};
    case Medium::WiFi:
        return QStringList{QStringLiteral("wifi")};
    case Medium::Cellular:
        return QStringList{QStringLiteral("mobile")};
    case Medium::Bluetooth:
        return QStringList{QStringLiteral("bluetooth")};
    case Medium::Unknown:
        break;
    }
    return QStringList{QStringLiteral("other")};
}

std::optional<QStringList> ConnectivityPlugin::current() const
{
    const auto* info = QNetworkInformation::instance();
    if (!info) {
        return std::nullopt;
    }
    return connectionTypes(info->reachability(), info->transportMedium());
}

void ConnectivityPlugin::publish()
{
    if (const auto types = current()) {
        send("connectivityChanged", *types);
    }
}

QCoro::Task<QVariant> ConnectivityPlugin::handle(MethodCall call)
{
    if (call.method != QLatin1String("check")) {
        unknownMethod(call);
    }
    loadBackend();
    const auto types = current();
    if (!types) {
        throw PlatformException(QStringLiteral("unknown"), QStringLiteral("the system gives no network information"));
    }
    co_return QVariant(*types);
}

}  // namespace veltra::plugins

extern "C" void VeltraConnectivityPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerPlugin<veltra::plugins::ConnectivityPlugin>(registrar);
}
