#pragma once

#include "engine/include/veltra/method_channel.h"
#include "shared/platform/connectivity_checker.h"

namespace tavix {

// The platform's connectivity over the "connectivity" channel. A kind the application does not
// know ("unknown" among them) counts as a connection: a wrong "offline" would block every request.
class ChannelConnectivityChecker final : public ConnectivityChecker {
public:
    explicit ChannelConnectivityChecker(veltra::MethodChannel channel) : m_channel(std::move(channel)) {}

    QCoro::Task<QList<ConnectivityKind>> checkConnectivity() override;

    static QList<ConnectivityKind> kindsFromNames(const QStringList& names);

private:
    veltra::MethodChannel m_channel;
};

}  // namespace tavix
