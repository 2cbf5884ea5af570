#pragma once

#include "plugins/common/channel_plugin.h"

#include <QNetworkInformation>

#include <optional>

namespace veltra::plugins {

// The present connection types: "wifi", "ethernet", "mobile", "bluetooth", "other" or "none".
// Calls on "connectivity": check. Events, from the first check on: "connectivityChanged" with the types.
// Where the system gives no network information (no backend, or it does not know), check fails
// with the code "unknown" and no event is sent: unknown is not offline.
class ConnectivityPlugin : public ChannelPlugin {
    Q_OBJECT
public:
    explicit ConnectivityPlugin(PluginRegistrar* registrar);

    static std::optional<QStringList> connectionTypes(QNetworkInformation::Reachability reachability,
                                                      QNetworkInformation::TransportMedium medium);
    QCoro::Task<QVariant> handle(MethodCall call) override;

private:
    void loadBackend();
    std::optional<QStringList> current() const;
    void publish();

    bool m_backendTried = false;};

}  // namespace veltra::plugins
