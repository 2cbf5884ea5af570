#pragma once

#include "data/src/repositories/source/remote/client/base/api_failover_provider.h"
#include "data/src/repositories/source/remote/client/base/base_success_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/http_client.h"
#include "data/src/repositories/source/remote/client/base/rest_method.h"
#include "data/src/repositories/source/remote/client/base/success_response_mapper_type.h"

#include "shared/constants/flavor.h"
#include "shared/errors/remote_exception.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <source_location>

namespace tavix {

class DevConfig;

// Construction arguments of a REST client; every one is optional.
struct RestApiClientOptions {
    QString baseUrl{};
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(90);
    std::chrono::milliseconds receiveTimeout = std::chrono::seconds(90);
    QList<std::shared_ptr<Interceptor>> interceptors{};
    bool useAppConfiguration = true;
    std::shared_ptr<ApiFailoverProvider> failoverService{};
    std::shared_ptr<DevConfig> devConfig{};
    Flavor flavor = kAppFlavor();  // the build's; tests build the other flavor's chain
};

// The named arguments of one call.
struct RequestArgs {
    std::optional<QJsonValue> body{};
    QList<QPair<QString, QString>> headers{};
    QueryParameters queryParameters{};
    std::optional<std::chrono::milliseconds> receiveTimeout{};
    std::optional<std::chrono::milliseconds> sendTimeout{};
    bool reportErrorsToTracker = true;
    SuccessResponseMapperType successResponseMapperType = SuccessResponseMapperType::jsonObject;
};

// The one REST client of the data layer: one HTTP client with its interceptor chain; `request`
// maps the reply to the caller's result and every failure to a RemoteException.
class RestApiClient {
public:
    explicit RestApiClient(RestApiClientOptions options = {});
    virtual ~RestApiClient() = default;
    RestApiClient(const RestApiClient&) = delete;
    RestApiClient& operator=(const RestApiClient&) = delete;

    const QString& baseUrl() const { return m_options.baseUrl; }
    std::chrono::milliseconds connectTimeout() const { return m_options.connectTimeout; }
    std::chrono::milliseconds receiveTimeout() const { return m_options.receiveTimeout; }
    HttpClient& httpClient() const { return *m_httpClient; }
    // Names of the installed interceptors, in chain order.
    QStringList chain() const;

    // Callers catch one type: whatever goes wrong in the call, the reply or its mapping arrives
    // as a RemoteException.
    template <typename Result>
    QCoro::Task<Result> request(RestMethod method, QString path, RequestArgs args = {},
                                Decoder<ResultItemT<Result>> decoder = {},
                                std::source_location location = std::source_location::current())
    {
        const QJsonValue body = co_await send(method, path, args, location);
        try {
            co_return BaseSuccessResponseMapper::fromType(args.successResponseMapperType)->map<Result>(body, decoder);
        } catch (...) {
            throw failure(std::current_exception(), args.reportErrorsToTracker);
        }
    }

    // Sends prepared options through the whole chain; failures are the HTTP client's own.
    QCoro::Task<HttpResponse> fetch(RequestOptions options);

    // The failure path of `request`, for any thrown value (public for the table tests).
    RemoteException failure(std::exception_ptr error, bool reportErrorsToTracker) const;

    static bool shouldReport(const RemoteException& exception);

private:
    QCoro::Task<QJsonValue> send(RestMethod method, const QString& path, const RequestArgs& args,
                                 std::source_location location);

    RestApiClientOptions m_options;
    std::shared_ptr<HttpClient> m_httpClient;
};

}  // namespace tavix
