#pragma once

#include <QString>

#include <stdexcept>

namespace tavix {

// A table was asked for a language outside the six; the delegate never reports such a locale as
// supported, so this means a programming error.
class UnsupportedLocaleError : public std::runtime_error {
public:
    explicit UnsupportedLocaleError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace tavix
