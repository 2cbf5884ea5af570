/*
 * Renders the VPN path's errors as text. Each constructor stores the UTF-8 form of toString(), so
 * the pointer what() returns stays valid without building a string on demand.
 */
#include "veltra_singbox_client/src/errors/vpn_error.h"

namespace tavix {

VpnError::VpnError(VpnErrorKind kind, QString message) : m_kind(kind), m_message(std::move(message))
{
    refreshWhat();
}

QString VpnError::toString() const
{
    return m_message;
}

void VpnError::refreshWhat()
{
    m_what = toString().toUtf8();
}

PlatformError::PlatformError(QString code, QString message)
    : VpnError(VpnErrorKind::platform, std::move(message)), m_code(std::move(code))
{
    // While the base constructor runs, the virtual toString() still resolves to VpnError's, giving
    // the bare message. This second call, made once m_code is set, stores the full form.
    refreshWhat();
}

QString PlatformError::toString() const
{
    return QStringLiteral("PlatformException(%1, %2)").arg(m_code, message());
}

GrpcError::GrpcError(int statusCode, QString message)
    : VpnError(VpnErrorKind::grpc, std::move(message)), m_statusCode(statusCode)
{
    refreshWhat();
}

QString GrpcError::statusCodeName(int statusCode)
{
    // Indexed by status code, so the order must not change.
    static const char* const names[] = {
        "OK",        "CANCELLED",         "UNKNOWN",        "INVALID_ARGUMENT", "DEADLINE_EXCEEDED", "NOT_FOUND",
        "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION", "ABORTED",
        "OUT_OF_RANGE", "UNIMPLEMENTED",   "INTERNAL",       "UNAVAILABLE",      "DATA_LOSS",         "UNAUTHENTICATED",
    };
    // Code 14 gives "UNAVAILABLE"; 17, one past the table, gives "CODE_17".
    if (statusCode >= 0 && statusCode < int(std::size(names))) {
        return QString::fromLatin1(names[statusCode]);
    }
    return QStringLiteral("CODE_%1").arg(statusCode);
}

QString GrpcError::text() const
{
    return message().isEmpty() ? toString() : message();
}

QString GrpcError::toString() const
{
    // Name and message are filled in by one arg call, so a "%3" inside the message stays as text.
    return QStringLiteral("gRPC Error (code: %1, codeName: %2, message: %3)")
        .arg(m_statusCode)
        .arg(statusCodeName(m_statusCode), message().isEmpty() ? QStringLiteral("null") : message());
}

ProcessError::ProcessError(QString executable, QStringList arguments, QString message)
    : VpnError(VpnErrorKind::process, std::move(message)), m_executable(std::move(executable)),
      m_arguments(std::move(arguments))
{
    refreshWhat();
}

QString ProcessError::toString() const
{
    return QStringLiteral("ProcessException: %1\n  Command: %2 %3").arg(message(), m_executable, m_arguments.join(u' '));
}

}  // namespace tavix
