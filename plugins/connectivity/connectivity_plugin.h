#pragma once

#include "plugins/common/channel_plugin.h"

#include <QStringList>

namespace veltra::plugins {

// The present connection types: "wifi", "ethernet", "mobile", "bluetooth", "other" or "none".
// Calls on "connectivity": check. Events, from the first check on: "connectivityChanged" with the types.
// Mapped as the application's own checker maps the system's answer: where the system gives no
// network information (no backend, or it does not know) the type is "other", never "none".
class ConnectivityPlugin : public ChannelPlugin {
    Q_OBJECT
public:
    explicit ConnectivityPlugin(PluginRegistrar* registrar);

    QCoro::Task<QVariant> handle(MethodCall call) override;

private:
    static QStringList current();
    void loadBackend();
    void publish();

    bool m_backendTried = false;
};

}  // namespace veltra::plugins
