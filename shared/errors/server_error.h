#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavix {

// The server's error body as a message map.
struct ServerError {
    std::optional<int> generalServerStatusCode;
    std::optional<QString> generalServerErrorId;  // nothing sets it
    QJsonObject generalMessages;

    bool operator==(const ServerError&) const = default;
    QString toString() const;
};

size_t qHash(const ServerError& error, size_t seed = 0);

}  // namespace tavix
