#pragma once

#include "shared/errors/either.h"
#include "shared/errors/remote_exception.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tavix {

// How a screen-side caller reports a failed remote call to the user: one error dialog for the
// connection failures (no further wrapped call is sent while it is up), a forced re-login for a
// failed token refresh, the caller's own handler or a generic dialog for the rest.
class RequestFailureHandler {
public:
    using OnError = std::function<void(const RemoteException&)>;

    virtual ~RequestFailureHandler() = default;

    // True while a connection failure's dialog is pending or open.
    virtual bool isErrorDialogShowing() const = 0;
    virtual void setErrorDialogShowing(bool showing) = 0;

    // Reports one failure; `onError` replaces the generic handling of every kind except the
    // connection kinds and the re-login kind.
    virtual QCoro::Task<> handleFailure(RemoteException error, OnError onError, bool useNoInternetErrorForTimeout) = 0;

    // The failures that raise the dialog flag.
    static bool isConnectionKind(RemoteExceptionKind kind)
    {
        return kind == RemoteExceptionKind::noInternet || kind == RemoteExceptionKind::network
            || kind == RemoteExceptionKind::timeout || kind == RemoteExceptionKind::badCertificate;
    }

    // Runs the request and gives its value; on failure reports it and gives none. While the
    // dialog flag is up the request is not sent at all. Errors thrown by the request pass on.
    template <typename T>
    QCoro::Task<std::optional<T>> handle(std::function<QCoro::Task<Either<T>>()> request, OnError onError = {},
                                         bool useNoInternetErrorForTimeout = false)
    {
        if (isErrorDialogShowing()) {
            co_return std::nullopt;
        }
        Either<T> result = co_await request();
        if (result.has_value()) {
            co_return std::optional<T>(std::move(*result));
        }
        co_await handleFailure(std::move(result.error()), std::move(onError), useNoInternetErrorForTimeout);
        co_return std::nullopt;
    }
};

}  // namespace tavix
