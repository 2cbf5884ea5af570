#pragma once

#include "data/src/repositories/source/remote/middleware/base_interceptor.h"

#include <memory>

namespace tavix {

class AppPreferences;

// Adds the stored access token and the interface language to every request.
class AccessTokenInterceptor final : public BaseInterceptor {
public:
    explicit AccessTokenInterceptor(std::shared_ptr<AppPreferences> preferences);

    QString name() const override { return QStringLiteral("AccessTokenInterceptor"); }
    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;

private:
    std::shared_ptr<AppPreferences> m_preferences;
};

}  // namespace tavix
