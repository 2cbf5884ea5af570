#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace tavix {

// A refused or failed post of one client-log batch: the reply's status (absent when no reply
// came) and its "retry-after" delay in whole seconds (absent when missing or not an integer).
class ClientLogRequestException : public std::runtime_error {
public:
    ClientLogRequestException(std::optional<int> statusCode, std::optional<qint64> retryAfterSeconds)
        : std::runtime_error(statusCode ? "Client log upload refused with status " + std::to_string(*statusCode)
                                        : std::string("Client log upload got no reply")),
          m_statusCode(statusCode), m_retryAfterSeconds(retryAfterSeconds)
    {
    }

    std::optional<int> statusCode() const { return m_statusCode; }
    std::optional<qint64> retryAfterSeconds() const { return m_retryAfterSeconds; }

private:
    std::optional<int> m_statusCode;
    std::optional<qint64> m_retryAfterSeconds;
};

}  // namespace tavix
