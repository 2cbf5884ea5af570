#pragma once

#include "shared/errors/remote_exception.h"

#include <expected>
#include <utility>

namespace tavix {

// The result of every remote operation: the success value, or the RemoteException.
template <typename T>
using Either = std::expected<T, RemoteException>;

inline std::unexpected<RemoteException> failure(RemoteException error)
{
    return std::unexpected<RemoteException>(std::move(error));
}

// Folds both sides: the success handler first, the failure handler second.
template <typename T, typename OnSuccess, typename OnFailure>
auto fold(const Either<T>& either, OnSuccess&& onSuccess, OnFailure&& onFailure)
{
    if (either.has_value()) {
        if constexpr (std::is_void_v<T>) {
            return std::forward<OnSuccess>(onSuccess)();
        } else {
            return std::forward<OnSuccess>(onSuccess)(*either);
        }
    }
    return std::forward<OnFailure>(onFailure)(either.error());
}

}  // namespace tavix
