/*
 * Turns a failed remote call into one localized message. Only a server-defined error has its body
 * read: the text under "message" or "error" is searched for a dotted error code, which is looked
 * up in the caller's overrides and then in a built-in table. Kinds without a message of their own,
 * and codes nobody knows, give the caller's fallback text. A cancellation gives no value at all,
 * which callers must tell apart from the fallback.
 */
#include "tavix_app/app/error_handling/parser_backend_errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace tavix {

namespace {

QString valueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        // 17 significant digits are enough to tell any two doubles apart; 42 still becomes "42".
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        // Nested values become compact JSON, so a code inside them can still be found:
        // ["error.user_locked"] yields error.user_locked.
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        // Null and undefined become empty text, in which no code is found.
        return {};
    }
}

bool present(const QJsonValue& value)
{
    return !value.isUndefined() && !value.isNull();
}

std::optional<QString> builtIn(const QString& code, const AppLocalizations& l)
{
    // Codes are compared whole and case-sensitively; one that is not listed gives no value, so the
    // caller's fallback applies.
    if (code == u"error.invalid_invite_link")
        return l.errorRefCode();
    if (code == u"error.user_locked")
        return l.userLocked();
    if (code == u"error.wrong_auth")
        return l.wrongAuth();
    if (code == u"error.username_not_unique")
        return l.usernameNotUnique();
    if (code == u"error.old_password_incorrect")
        return l.errorOldpassword();
    if (code == u"error.bad_password" || code == u"error.password")
        return l.badPassword();
    return std::nullopt;
}

}  // namespace

std::optional<QString> ParserBackendErrors::parserRemoteError(const RemoteException& exception,
                                                              const AppLocalizations& localizations,
                                                              const QString& fallback,
                                                              const Overrides& errorCodeOverrides)
{
    switch (exception.kind()) {
    case RemoteExceptionKind::noInternet:
    case RemoteExceptionKind::network:
        return localizations.errorNoInternetMessage();
    case RemoteExceptionKind::serverDefined:
        return parserErrorForLocale(exception.generalMessages(), localizations, fallback, errorCodeOverrides);
    case RemoteExceptionKind::badCertificate:
        return localizations.errorNoBackendConnectionMessage();
    case RemoteExceptionKind::timeout:
        return localizations.errorTimeoutExceptionMessage();
    case RemoteExceptionKind::cancellation:
        return std::nullopt;
    case RemoteExceptionKind::serverUndefined:
    case RemoteExceptionKind::refreshTokenFailed:
    case RemoteExceptionKind::invalidResponse:
    case RemoteExceptionKind::unknown:
        break;
    }
    return fallback;
}

QString ParserBackendErrors::parserErrorForLocale(const QJsonObject& messages, const AppLocalizations& localizations,
                                                  const QString& fallback, const Overrides& errorCodeOverrides)
{
    const QJsonValue message = messages.value(u"message");
    // A missing or null "message" gives way to "error". An empty string counts as present, so
    // "error" is then not read.
    const QString text = valueText(present(message) ? message : messages.value(u"error"));
    // Needs "error" and at least one dotted part, and may match anywhere in the text. From
    // "error.wrong_auth: denied" it takes "error.wrong_auth", and a full stop at the end of a
    // sentence is left out. Being static, it is built once.
    static const QRegularExpression codePattern(QStringLiteral("error(?:\\.[a-zA-Z0-9_-]+)+"));
    const QRegularExpressionMatch match = codePattern.match(text);
    if (!match.hasMatch())
        return fallback;
    const QString code = match.captured(0);
    // Overrides come first, so a caller can reword a code the built-in table also knows.
    if (const auto it = errorCodeOverrides.constFind(code); it != errorCodeOverrides.constEnd())
        return *it;
    return builtIn(code, localizations).value_or(fallback);
}

}  // namespace tavix
