/*
 * The first check creates the system watcher and connects it. Answers and later change events both
 * read it through current(), so they have the same form. Before that check there is no watcher and
 * no event is sent.
 */
#include "plugins/connectivity/connectivity_plugin.h"

#include "shared/network/system_connectivity.h"

namespace veltra::plugins {

ConnectivityPlugin::ConnectivityPlugin(PluginRegistrar* registrar) : ChannelPlugin(registrar, "connectivity") {}

void ConnectivityPlugin::watch()
{
    // Made on first use, not at registration: nothing of it is needed before the first check.
    if (m_system) {
        return;
    }
    // Owned by this plugin as its QObject parent, hence no delete.
    m_system = new tavix::SystemConnectivity(this);
    connect(m_system, &tavix::SystemConnectivity::kindsChanged, this, &ConnectivityPlugin::publish);
}

QStringList ConnectivityPlugin::current() const
{
    QStringList types;
    for (const auto kind : m_system->kinds()) {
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
    // Must come before current(), which uses m_system without a null test.
    watch();
    co_return QVariant(current());
}

}  // namespace veltra::plugins

extern "C" void VeltraConnectivityPluginRegisterWithRegistrar(VeltraPluginRegistrarRef registrar)
{
    veltra::plugins::registerPlugin<veltra::plugins::ConnectivityPlugin>(registrar);
}
