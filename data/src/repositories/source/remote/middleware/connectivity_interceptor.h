#pragma once

#include "data/src/repositories/source/remote/middleware/base_interceptor.h"

#include "shared/platform/connectivity_checker.h"

#include <memory>

namespace tavix {

// Turns requests away while the device is offline (`noInternet`). Registered, but no client
// installs it.
class ConnectivityInterceptor final : public BaseInterceptor {
public:
    // Without a checker it uses the process's one, made at its first use.
    explicit ConnectivityInterceptor(std::shared_ptr<ConnectivityChecker> checker = nullptr);

    QString name() const override { return QStringLiteral("ConnectivityInterceptor"); }
    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;

    static bool _hasNetwork(const QList<ConnectivityKind>& results) { return ConnectivityChecker::isOnline(results); }

private:
    std::shared_ptr<ConnectivityChecker> m_checker;
};

}  // namespace tavix
