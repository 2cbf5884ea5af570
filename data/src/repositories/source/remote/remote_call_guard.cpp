/*
 * Sorts a caught exception by rethrowing it, so that the catch clauses can tell its type. The
 * pointer must not be null, as rethrowing a null one is undefined.
 */
#include "data/src/repositories/source/remote/remote_call_guard.h"

#include "data/src/repositories/source/remote/client/base/http_error_mapper.h"

namespace tavix {

RemoteException RemoteCallGuard::toRemote(std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const RemoteException& remote) {
        return remote;
    } catch (...) {
        return HttpErrorMapper::map(std::current_exception());
    }
}

}  // namespace tavix
