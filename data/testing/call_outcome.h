#pragma once

#include "shared/errors/either.h"
#include "shared/errors/remote_exception.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace tavix::testing {

// The failure a remote call ended in; none when it succeeded.
template <typename T>
QCoro::Task<std::optional<RemoteException>> outcome(QCoro::Task<Either<T>> call)
{
    Either<T> result = co_await std::move(call);
    co_return result.has_value() ? std::nullopt : std::optional<RemoteException>(result.error());
}

}  // namespace tavix::testing
