#pragma once

#include "data/src/repositories/source/remote/client/base/http_client_error.h"
#include "data/src/repositories/source/remote/client/base/http_response.h"
#include "data/src/repositories/source/remote/client/base/request_options.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

namespace tavix {

// How a handler finishes: pass on to the next handler of the phase, end the call with a reply,
// or end it with a failure (later handlers, failure handlers included, are skipped).
class InterceptorAction {
public:
    static InterceptorAction next() { return InterceptorAction(Next{}); }
    static InterceptorAction resolve(HttpResponse response) { return InterceptorAction(std::move(response)); }
    static InterceptorAction reject(HttpClientError error) { return InterceptorAction(std::move(error)); }

    bool isNext() const { return std::holds_alternative<Next>(m_value); }
    bool isResolve() const { return std::holds_alternative<HttpResponse>(m_value); }
    bool isReject() const { return std::holds_alternative<HttpClientError>(m_value); }
    HttpResponse& response() { return std::get<HttpResponse>(m_value); }
    HttpClientError& error() { return std::get<HttpClientError>(m_value); }

private:
    struct Next {};
    template <typename V>
    explicit InterceptorAction(V value) : m_value(std::move(value)) {}

    std::variant<Next, HttpResponse, HttpClientError> m_value;
};

// The HTTP client's interceptor contract. Handlers run in list order per phase and may change
// what they are given before passing it on. Every handler passes on by default.
class Interceptor {
public:
    virtual ~Interceptor() = default;

    // Short name for diagnostics and chain checks.
    virtual QString name() const = 0;

    virtual QCoro::Task<InterceptorAction> onRequest(RequestOptions& options);
    virtual QCoro::Task<InterceptorAction> onResponse(HttpResponse& response);
    virtual QCoro::Task<InterceptorAction> onError(HttpClientError& error);
};

}  // namespace tavix
