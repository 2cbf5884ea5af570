#pragma once

#include "data/src/repositories/source/remote/middleware/base_interceptor.h"

namespace tavix {

// Turns requests away while the device is offline (`noInternet`). Registered, but no client
// installs it.
class ConnectivityInterceptor final : public BaseInterceptor {
public:
    QString name() const override { return QStringLiteral("ConnectivityInterceptor"); }
    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;

    static bool _hasNetwork(const QStringList& results);
};

}  // namespace tavix
