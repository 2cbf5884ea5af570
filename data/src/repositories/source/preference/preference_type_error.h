#pragma once

#include <QString>

#include <stdexcept>

namespace tavix {

// A typed read of an entry that holds another type.
class PreferenceTypeError : public std::runtime_error {
public:
    explicit PreferenceTypeError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace tavix
