#pragma once

#include "engine/include/veltra/plugin_registrar.h"

#include <QNetworkInformation>
#include <QObject>

#include <optional>

namespace veltra::plugins {

// The present connection types: "wifi", "ethernet", "mobile", "bluetooth", "other" or "none".
// Calls on "connectivity": check. Events, from the first check on: "connectivityChanged" with the types.
// Where the system gives no network information (no backend, or it does not know), check fails
// with the code "unknown" and no event is sent: unknown is not offline.
class ConnectivityPlugin : public QObject {
    Q_OBJECT
public:
    static constexpr const char* channelName = "connectivity";

    explicit ConnectivityPlugin(PluginRegistrar* registrar);
    ~ConnectivityPlugin() override;

    static std::optional<QStringList> connectionTypes(QNetworkInformation::Reachability reachability,
                                                      QNetworkInformation::TransportMedium medium);
    QCoro::Task<QVariant> handle(MethodCall call);

private:
    void loadBackend();
    std::optional<QStringList> current() const;
    void publish();

    bool m_backendTried = false;
    MethodChannel m_channel;
};

}  // namespace veltra::plugins
