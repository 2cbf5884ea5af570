/*
 * Rethrows the stored exception to learn its type and lets the first matching handler choose the
 * text.
 */
#include "shared/errors/describe_error.h"

#include "shared/errors/remote_exception.h"

namespace tavix {

QString describeError(std::exception_ptr error)
{
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const RemoteException& e) {
        // This handler must precede std::exception, a base class whose what() would give the
        // multi-line form.
        return QStringLiteral("RemoteException(%1)").arg(remoteExceptionKindName(e.kind()));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace tavix
