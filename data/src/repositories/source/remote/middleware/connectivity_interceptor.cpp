/*
 * Asks the checker before a request goes out and rejects the request when the reported kinds show
 * no network. A check that throws lets the request pass.
 */
#include "data/src/repositories/source/remote/middleware/connectivity_interceptor.h"

#include "shared/errors/remote_exception.h"
#include "shared/log/log.h"

namespace tavix {

// A null checker is replaced by the shared one at construction, so a later setShared() does not
// reach this object.
ConnectivityInterceptor::ConnectivityInterceptor(std::shared_ptr<ConnectivityChecker> checker)
    : m_checker(checker ? std::move(checker) : ConnectivityChecker::shared())
{
}

QCoro::Task<InterceptorAction> ConnectivityInterceptor::onRequest(RequestOptions& options)
{
    // Stays empty when the check throws, which keeps "not known" apart from an empty list of
    // kinds.
    std::optional<QList<ConnectivityKind>> kinds;
    try {
        QList<ConnectivityKind> reported = co_await m_checker->checkConnectivity();
        kinds.emplace(std::move(reported));
    } catch (const std::exception& e) {
        Log::e(QStringLiteral("Connectivity check failed, allowing request"), QStringLiteral("ConnectivityInterceptor"),
               QString::fromUtf8(e.what()), StackTrace::current());
    }
    if (kinds && !_hasNetwork(*kinds)) {
        Log::w(QStringLiteral("No network for %1 %2").arg(options.method, options.uri().path()));
        // The RemoteException travels inside the client error, whose own type is just unknown.
        co_return InterceptorAction::reject(HttpClientError(HttpClientErrorType::unknown, options, std::nullopt,
                                                            std::make_exception_ptr(RemoteException::noInternet)));
    }
    co_return InterceptorAction::next();
}

}  // namespace tavix
