#pragma once

#include "data/src/repositories/source/remote/middleware/base_interceptor.h"

#include <chrono>
#include <memory>
#include <optional>

namespace tavix {

class ApiFailoverService;
class DevConfig;
class HttpClient;

// First in the chain so every later interceptor sees the final URL. Only a failure without a
// reply moves to another base, and only GET and HEAD are sent again: repeating a write could
// apply it twice.
class ApiFailoverInterceptor : public BaseInterceptor {
public:
    static inline const QString retriedKey = QStringLiteral("tavix.apiFailoverRetried");
    static constexpr std::chrono::seconds connectLimit{10};
    static constexpr std::chrono::seconds receiveLimit{30};

    ApiFailoverInterceptor(std::shared_ptr<HttpClient> httpClient, ApiFailoverService& service, std::shared_ptr<DevConfig> devConfig);

    QString name() const override { return QStringLiteral("ApiFailoverInterceptor"); }
    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;
    QCoro::Task<InterceptorAction> onError(HttpClientError& error) override;

    static std::chrono::milliseconds atMost(std::optional<std::chrono::milliseconds> value, std::chrono::milliseconds limit);
    static bool isRelative(const QString& path);
    static bool isNetworkError(const HttpClientError& error);

private:
    bool hasDevOverride() const;
    static bool isReplay(const RequestOptions& options);
    static HttpClientError noInternet(const RequestOptions& options);

    std::weak_ptr<HttpClient> m_httpClient;  // the client owns this interceptor
    ApiFailoverService& m_service;
    std::shared_ptr<DevConfig> m_devConfig;
};

}  // namespace tavix
