/*
 * Implements the value that describes a failed service call: naming its kind, copying it with
 * another server error, comparing it and rendering it as text. The renderings build on one
 * another: what() encodes toString(), which reads the nested server error and root cause and
 * prints placeholders for what is absent. Among the methods here, only what() touches the object
 * it is called on, and then only its text buffer.
 */
#include "shared/errors/remote_exception.h"

#include <QJsonDocument>

namespace tavix {

QString remoteExceptionKindName(RemoteExceptionKind kind)
{
    switch (kind) {
    case RemoteExceptionKind::noInternet:
        return QStringLiteral("noInternet");
    case RemoteExceptionKind::network:
        return QStringLiteral("network");
    case RemoteExceptionKind::serverDefined:
        return QStringLiteral("serverDefined");
    case RemoteExceptionKind::serverUndefined:
        return QStringLiteral("serverUndefined");
    case RemoteExceptionKind::badCertificate:
        return QStringLiteral("badCertificate");
    case RemoteExceptionKind::refreshTokenFailed:
        return QStringLiteral("refreshTokenFailed");
    case RemoteExceptionKind::timeout:
        return QStringLiteral("timeout");
    case RemoteExceptionKind::cancellation:
        return QStringLiteral("cancellation");
    case RemoteExceptionKind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case RemoteExceptionKind::unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is left out.
    return {};
}

namespace {

QString orNull(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("null");
}

QString orNull(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

QString messagesText(const QJsonObject& messages)
{
    return QString::fromUtf8(QJsonDocument(messages).toJson(QJsonDocument::Compact));
}

}  // namespace

QString ServerError::toString() const
{
    // A single arg() call fills all three places at once, so a "%1" inside a server message is not
    // taken for a placeholder, as it would be with chained calls.
    return QStringLiteral("ServerError(generalServerStatusCode: %1, generalServerErrorId: %2, generalMessages: %3)")
        .arg(orNull(generalServerStatusCode), orNull(generalServerErrorId), messagesText(generalMessages));
}

size_t qHash(const ServerError& error, size_t seed)
{
    // An absent status hashes like -2 and an absent id like an empty string; such values may share
    // a hash, and operator== still tells them apart. QJsonObject keeps its keys sorted, so the
    // order of insertion does not affect the hashed text.
    return qHashMulti(seed, error.generalServerStatusCode.value_or(-2), error.generalServerErrorId.value_or(QString()),
                      QJsonDocument(error.generalMessages).toJson(QJsonDocument::Compact));
}

RemoteException::RemoteException(RemoteExceptionKind kind, std::optional<int> httpErrorCode,
                                  std::optional<ServerError> serverError, std::optional<ErrorCause> rootException,
                                  std::optional<QString> stack)
    : m_kind(kind),
      m_httpErrorCode(httpErrorCode),
      m_serverError(std::move(serverError)),
      m_rootException(std::move(rootException)),
      m_stack(std::move(stack))
{
}

// These are built during static initialization, so initializers in other translation units must
// not rely on them.
const RemoteException RemoteException::noInternet{RemoteExceptionKind::noInternet};
const RemoteException RemoteException::refreshTokenFailed{RemoteExceptionKind::refreshTokenFailed};
const RemoteException RemoteException::invalidResponse{RemoteExceptionKind::invalidResponse};
const RemoteException RemoteException::cancellation{RemoteExceptionKind::cancellation};

QJsonObject RemoteException::generalMessages() const
{
    return m_serverError ? m_serverError->generalMessages : QJsonObject();
}

RemoteException RemoteException::copyWith(std::optional<QString> stack, std::optional<ServerError> serverError) const
{
    // The two arguments treat nullopt differently: an absent stack keeps the old one, while an
    // absent serverError clears the old one.
    return RemoteException(m_kind, m_httpErrorCode, std::move(serverError), m_rootException,
                           stack ? std::move(stack) : m_stack);
}

QString RemoteException::toString() const
{
    const QString indent(6, QLatin1Char(' '));
    QStringList lines;
    lines << QStringLiteral("RemoteException: {");
    lines << indent + QStringLiteral("kind: RemoteExceptionKind.") + remoteExceptionKindName(m_kind);
    lines << indent + QStringLiteral("httpErrorCode: ") + orNull(m_httpErrorCode) + QLatin1Char(',');
    lines << indent + QStringLiteral("serverError: ") + (m_serverError ? m_serverError->toString() : QStringLiteral("null")) + QLatin1Char(',');
    lines << indent + QStringLiteral("rootException: ") + (m_rootException ? m_rootException->toString() : QStringLiteral("null")) + QLatin1Char(',');
    lines << indent + QStringLiteral("generalServerMessage: ") + messagesText(generalMessages()) + QLatin1Char(',');
    // Here -1 covers both a missing server error and a missing status code, where the other fields
    // print null.
    lines << indent + QStringLiteral("generalServerErrorCode: ")
                 + QString::number(m_serverError ? m_serverError->generalServerStatusCode.value_or(-1) : -1) + QLatin1Char(',');
    lines << indent + QStringLiteral("generalServerErrorId: ")
                 + (m_serverError ? orNull(m_serverError->generalServerErrorId) : QStringLiteral("null")) + QLatin1Char(',');
    // Prints the stack recorded in the root cause, not the one stack() returns, and leaves the
    // value blank when there is none.
    lines << indent + QStringLiteral("stackTrace: ") + (m_rootException && m_rootException->stack ? *m_rootException->stack : QString());
    lines << QStringLiteral("}");
    return lines.join(QLatin1Char('\n'));
}

const char* RemoteException::what() const noexcept
{
    // The bytes live in a member because the returned pointer must outlast this call. Each call
    // rebuilds them, so a pointer from an earlier call must no longer be used.
    m_what = toString().toUtf8();
    return m_what.constData();
}

bool RemoteException::operator==(const RemoteException& other) const
{
    // m_what is left out because it only buffers text: having called what() on one side must not
    // make equal failures differ.
    return m_kind == other.m_kind && m_httpErrorCode == other.m_httpErrorCode && m_serverError == other.m_serverError
        && m_rootException == other.m_rootException && m_stack == other.m_stack;
}

}  // namespace tavix
