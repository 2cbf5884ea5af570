#pragma once

#include <QString>

#include <stdexcept>

namespace tavix {

// An awaited operation that did not finish in time.
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace tavix
