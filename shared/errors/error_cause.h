#pragma once

#include <QString>

#include <optional>

namespace tavix {

// The error that caused a failure, kept as text for logs and reports.
struct ErrorCause {
    QString typeName;                 // e.g. "HttpClientError", "JsonFormatError"
    QString message;
    std::optional<QString> stack;     // the cause's own recorded stack, when it has one

    QString toString() const { return typeName.isEmpty() ? message : typeName + QStringLiteral(": ") + message; }
    bool operator==(const ErrorCause&) const = default;
};

}  // namespace tavix
