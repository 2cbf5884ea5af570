#pragma once

#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>

#include <exception>
#include <type_traits>
#include <utility>

namespace tavix {

// The one guard of the remote data sources: the call's value (mapped) is the success side; a
// RemoteException is the failure side as it is, and any other thrown value goes through
// HttpErrorMapper::map (a type mismatch becomes invalidResponse). Nothing escapes.
class RemoteCallGuard {
public:
    // The success value of a call whose reply is not looked at.
    static bool accepted(const QJsonValue&) { return true; }

    // The failure side of whatever was thrown. Never throws.
    static RemoteException toRemote(std::exception_ptr error) noexcept;

    template <typename T>
    static QCoro::Task<Either<T>> run(QCoro::Task<T> call)
    {
        std::exception_ptr error;
        try {
            T value = co_await std::move(call);
            co_return Either<T>(std::move(value));
        } catch (...) {
            error = std::current_exception();
        }
        co_return Either<T>(failure(toRemote(error)));
    }

    // `map` runs inside the guard: what it throws is a failure side too.
    template <typename T, typename Map, typename R = std::invoke_result_t<Map, T>>
    static QCoro::Task<Either<R>> run(QCoro::Task<T> call, Map map)
    {
        std::exception_ptr error;
        try {
            T value = co_await std::move(call);
            R mapped = map(std::move(value));
            co_return Either<R>(std::move(mapped));
        } catch (...) {
            error = std::current_exception();
        }
        co_return Either<R>(failure(toRemote(error)));
    }
};

}  // namespace tavix
