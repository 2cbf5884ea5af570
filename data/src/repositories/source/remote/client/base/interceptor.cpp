/*
 * Default handlers of the three interceptor phases: each finishes at once with next and leaves its
 * argument untouched, so a subclass overrides just the phases it handles.
 */
#include "data/src/repositories/source/remote/client/base/interceptor.h"

namespace tavix {

QCoro::Task<InterceptorAction> Interceptor::onRequest(RequestOptions&)
{
    co_return InterceptorAction::next();
}

QCoro::Task<InterceptorAction> Interceptor::onResponse(HttpResponse&)
{
    co_return InterceptorAction::next();
}

QCoro::Task<InterceptorAction> Interceptor::onError(HttpClientError&)
{
    co_return InterceptorAction::next();
}

}  // namespace tavix
