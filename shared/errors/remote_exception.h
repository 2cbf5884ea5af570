#pragma once

#include "shared/errors/app_exception.h"
#include "shared/errors/error_cause.h"
#include "shared/errors/remote_exception_kind.h"
#include "shared/errors/server_error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavix {

// The one failure of a service call.
class RemoteException : public AppException {
public:
    RemoteException() = default;
    explicit RemoteException(RemoteExceptionKind kind, std::optional<int> httpErrorCode = std::nullopt,
                             std::optional<ServerError> serverError = std::nullopt,
                             std::optional<ErrorCause> rootException = std::nullopt,
                             std::optional<QString> stack = std::nullopt);

    RemoteExceptionKind kind() const { return m_kind; }
    std::optional<int> httpErrorCode() const { return m_httpErrorCode; }
    const std::optional<ServerError>& serverError() const { return m_serverError; }
    const std::optional<ErrorCause>& rootException() const { return m_rootException; }
    const std::optional<QString>& stack() const { return m_stack; }

    // The server's message map, or an empty map. A copy: changing it changes nothing here.
    QJsonObject generalMessages() const;

    // Same kind, status and root error; the given server error; the given stack or the old one.
    RemoteException copyWith(std::optional<QString> stack, std::optional<ServerError> serverError) const;

    // The ten-line text form.
    QString toString() const;
    const char* what() const noexcept override;

    bool operator==(const RemoteException& other) const;

    // The constant instances that carry only a kind.
    static const RemoteException noInternet;
    static const RemoteException refreshTokenFailed;
    static const RemoteException invalidResponse;
    static const RemoteException cancellation;

private:
    RemoteExceptionKind m_kind = RemoteExceptionKind::unknown;
    std::optional<int> m_httpErrorCode;
    std::optional<ServerError> m_serverError;
    std::optional<ErrorCause> m_rootException;
    std::optional<QString> m_stack;
    mutable QByteArray m_what;
};

}  // namespace tavix
