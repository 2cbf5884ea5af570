#pragma once

#include "shared/errors/either.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tavix {

// Runs the account's remote requests: connection failures become the handler's
// dialogs, a failed token refresh forces one re-login, other failures reach the
// caller's `onError`. While a connection dialog is up no request is sent at
// all.
class UserRequestHandler {
public:
    using OnError = std::function<void(const RemoteException&)>;
    template <typename T> using Request = std::function<QCoro::Task<Either<T>>()>;

    virtual ~UserRequestHandler() = default;

    template <typename T> QCoro::Task<std::optional<T>> handle(Request<T> request, OnError onError = {})
    {
        if (isDialogShown()) {
            co_return std::nullopt;
        }
        Either<T> result = co_await request();
        if (result.has_value()) {
            co_return std::move(*result);
        }
        onFailure(result.error(), onError);
        co_return std::nullopt;
    }

protected:
    virtual bool isDialogShown() const = 0;
    virtual void onFailure(const RemoteException& error, const OnError& onError) = 0;
};

} // namespace tavix
