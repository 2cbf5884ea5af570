#pragma once

#include <QString>

#include <stdexcept>

namespace tavix {

// Stored or received data that cannot be read, with a fixed text ("Invalid endpoint manifest",
// "Invalid app configuration", ...). Callers treat the data as absent.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace tavix
