#pragma once

#include <QString>

#include <stdexcept>

namespace tavix {

// A reply or stored document that does not fit its model (the "type error" of reading).
class JsonFormatError : public std::runtime_error {
public:
    explicit JsonFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace tavix
