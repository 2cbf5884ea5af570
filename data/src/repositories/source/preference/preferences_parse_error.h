#pragma once

#include <QString>

#include <stdexcept>

namespace tavix {

// The preferences file exists but is not a document the store can read.
class PreferencesParseError : public std::runtime_error {
public:
    explicit PreferencesParseError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace tavix
