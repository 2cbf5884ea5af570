#pragma once

#include "data/src/repositories/source/remote/middleware/base_interceptor.h"
#include "shared/platform/connectivity_checker.h"

namespace tavix {

// Turns requests away while the device is offline (`noInternet`). Registered, but no client
// installs it.
class ConnectivityInterceptor final : public BaseInterceptor {
public:
    QString name() const override { return QStringLiteral("ConnectivityInterceptor"); }
    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;

    static bool _hasNetwork(const QList<ConnectivityKind>& results);
};

}  // namespace tavix
