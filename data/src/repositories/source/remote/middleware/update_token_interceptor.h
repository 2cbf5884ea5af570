#pragma once

#include "data/src/repositories/source/remote/middleware/base_interceptor.h"

#include <memory>
#include <optional>

namespace tavix {

class AppPreferences;
class HttpClient;
class RefreshTokenRepository;

// On a 401 to a non-public request, refreshes the access token once for all callers with the same
// old token and replays the request once through the whole chain. A token whose refresh was
// refused is remembered: later requests with it fail at once without reaching the network.
class UpdateTokenInterceptor final : public BaseInterceptor {
public:
    static inline const QString retriedKey = QStringLiteral("refreshTokenRetried");

    UpdateTokenInterceptor(std::shared_ptr<AppPreferences> preferences, std::shared_ptr<RefreshTokenRepository> repository);

    QString name() const override { return QStringLiteral("UpdateTokenInterceptor"); }

    // The client whose chain holds this interceptor; replays go through it.
    void setHttpClient(std::weak_ptr<HttpClient> client) { m_httpClient = std::move(client); }
    const std::optional<QString>& failedToken() const { return m_failedToken; }

    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override;
    QCoro::Task<InterceptorAction> onError(HttpClientError& error) override;

    static bool _isPublicRequest(const RequestOptions& options);
    static std::optional<QString> _accessTokenFrom(const RequestOptions& options);
    static HttpClientError _cancelled(const RequestOptions& options);
    static HttpClientError _refreshFailed(const RequestOptions& options);

private:
    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<RefreshTokenRepository> m_repository;
    std::optional<QString> m_failedToken;
    std::weak_ptr<HttpClient> m_httpClient;
};

}  // namespace tavix
