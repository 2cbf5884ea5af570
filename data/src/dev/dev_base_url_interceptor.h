#pragma once

#include "data/src/repositories/source/remote/client/base/interceptor.h"

#include <memory>

namespace tavix {

class DevConfig;

// Sends every request to the developer's base URL while an override is set.
class DevBaseUrlInterceptor final : public Interceptor {
public:
    explicit DevBaseUrlInterceptor(std::shared_ptr<DevConfig> devConfig);

    QString name() const override { return QStringLiteral("DevBaseUrlInterceptor"); }
    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;

private:
    std::shared_ptr<DevConfig> m_devConfig;
};

}  // namespace tavix
