#pragma once

#include "data/src/repositories/source/remote/middleware/base_interceptor.h"

namespace tavix {

// Writes requests, replies and failures to the log under "HTTP" (develop builds only, last in
// the chain). Secrets are masked in everything it writes.
class PrettyLogInterceptor final : public BaseInterceptor {
public:
    QString name() const override { return QStringLiteral("PrettyLogInterceptor"); }

    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;
    QCoro::Task<InterceptorAction> onResponse(HttpResponse& response) override;
    QCoro::Task<InterceptorAction> onError(HttpClientError& error) override;

    // JSON indented by two blanks ("null" for none); a text is read as JSON first; the value's
    // own text when it is not JSON.
    static QString _pretty(const std::optional<QJsonValue>& value);
};

}  // namespace tavix
