#pragma once

#include "shared/errors/app_exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavix {

// The kinds of failure on the VPN path; the connection trace names an error by its kind.
enum class VpnErrorKind {
    timeout,
    tlsHandshake,
    socket,
    httpProtocol,
    httpClient,
    platform,
    format,
    argument,
    state,
    grpc,
    process,
};

// Base of the VPN path's errors: a kind and a message.
class VpnError : public AppException {
public:
    VpnError(VpnErrorKind kind, QString message);

    VpnErrorKind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    virtual QString toString() const;
    const char* what() const noexcept override { return m_what.constData(); }

protected:
    void refreshWhat();

private:
    VpnErrorKind m_kind;
    QString m_message;
    QByteArray m_what;
};

class VpnTimeoutError : public VpnError {
public:
    explicit VpnTimeoutError(QString message) : VpnError(VpnErrorKind::timeout, std::move(message)) {}
};

class HandshakeError : public VpnError {
public:
    explicit HandshakeError(QString message) : VpnError(VpnErrorKind::tlsHandshake, std::move(message)) {}
};

class SocketError : public VpnError {
public:
    explicit SocketError(QString message) : VpnError(VpnErrorKind::socket, std::move(message)) {}
};

class HttpProtocolError : public VpnError {
public:
    explicit HttpProtocolError(QString message) : VpnError(VpnErrorKind::httpProtocol, std::move(message)) {}
};

class VpnHttpClientError : public VpnError {
public:
    explicit VpnHttpClientError(QString message) : VpnError(VpnErrorKind::httpClient, std::move(message)) {}
};

class VpnFormatError : public VpnError {
public:
    explicit VpnFormatError(QString message) : VpnError(VpnErrorKind::format, std::move(message)) {}
};

class ArgumentError : public VpnError {
public:
    explicit ArgumentError(QString message) : VpnError(VpnErrorKind::argument, std::move(message)) {}
};

class StateError : public VpnError {
public:
    explicit StateError(QString message) : VpnError(VpnErrorKind::state, std::move(message)) {}
};

// A failure reported by the platform layer: a code such as "CONNECT_FAILED" and the cause's text.
class PlatformError : public VpnError {
public:
    PlatformError(QString code, QString message);
    const QString& code() const { return m_code; }
    QString toString() const override;

private:
    QString m_code;
};

// A failed gRPC call: the status code (grpc::StatusCode as an integer) and the peer's message.
class GrpcError : public VpnError {
public:
    GrpcError(int statusCode, QString message);
    int statusCode() const { return m_statusCode; }
    // The message, or the text form of the status when there is none.
    QString text() const;
    QString toString() const override;

    static QString statusCodeName(int statusCode);

private:
    int m_statusCode;
};

// A child process that failed: the program, its arguments and what went wrong.
class ProcessError : public VpnError {
public:
    ProcessError(QString executable, QStringList arguments, QString message);
    const QString& executable() const { return m_executable; }
    const QStringList& arguments() const { return m_arguments; }
    QString toString() const override;

private:
    QString m_executable;
    QStringList m_arguments;
};

}  // namespace tavix
