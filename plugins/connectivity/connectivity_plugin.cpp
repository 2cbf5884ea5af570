#include "plugins/connectivity/connectivity_plugin.h"

#include "shared/platform/connectivity_kind.h"

#include <QNetworkInformation>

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

QStringList ConnectivityPlugin::current()
{
    QStringList types;
    for (const auto kind : tavix::connectivityFromSystem(QNetworkInformation::instance())) {
        types << tavix::connectivityKindName(kind);
    }
    return types;
}

void ConnectivityPlugin::publish()
{
    send("connectivityChanged", current());
}

QCoro::Task<QVariant> ConnectivityPlugin::handle(MethodCall call)
{
    if (call.method != QLatin1String("check")) {
        unknownMethod(call);
    }
    loadBackend();
    co_return QVariant(current());
}

}  // namespace veltra::plugins

extern "C" void VeltraConnectivityPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerPlugin<veltra::plugins::ConnectivityPlugin>(registrar);
}
