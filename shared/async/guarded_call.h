#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace tavix {

// Calls a callback that the event loop runs (a timer, a stream listener). An exception escaping
// there would end the process, so it is logged at error level under `name` and the loop goes on.
void callGuarded(const std::function<void()>& callback, const QString& name);

// Logs an exception that nobody else will see: "<what>: <error>" at error level under `name`.
void logEscapedError(std::exception_ptr error, const QString& what, const QString& name);

}  // namespace tavix
