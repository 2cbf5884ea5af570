#pragma once

#include <QString>

#include <stdexcept>

namespace tavix {

// A failure below HTTP, carried as the cause of an `unknown` client failure.
class TransportError : public std::runtime_error {
public:
    enum class Kind {
        socket,        // connection, DNS, reset
        httpProtocol,  // malformed or unsupported HTTP
        os,            // the operating system refused
        tls,           // TLS handshake without a certificate problem
    };

    TransportError(Kind kind, const QString& message) : std::runtime_error(message.toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

}  // namespace tavix
