#pragma once

#include "plugins/common/channel_plugin.h"

#include <QStringList>

namespace tavix {
class SystemConnectivity;
}

namespace veltra::plugins {

// The present connection types: "wifi", "ethernet", "mobile", "bluetooth", "other" or "none".
// Calls on "connectivity": check. Events, from the first check on: "connectivityChanged" with the types.
// The system's answer comes from SystemConnectivity, as for the application's own checker: where
// the system gives no network information the type is "other", never "none".
class ConnectivityPlugin : public ChannelPlugin {
    Q_OBJECT
public:
    explicit ConnectivityPlugin(PluginRegistrar* registrar);

    QCoro::Task<QVariant> handle(MethodCall call) override;

private:
    QStringList current() const;
    void watch();
    void publish();

    tavix::SystemConnectivity* m_system = nullptr;
};

}  // namespace veltra::plugins
