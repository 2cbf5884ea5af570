/*
 * Translates whatever a call threw into a RemoteException. The exception_ptr overload finds the
 * thrown type by rethrowing it and passes client errors to the other overload, which decides by
 * category and looks into the stored cause for unknown ones. A failed reply with a body yields the
 * server's own messages, while one without a body yields an ErrorCause text. Both kinds of failed
 * reply are also traced to the debug output, with SecretMasker applied to the messages, the
 * address and the request.
 */
#include "data/src/repositories/source/remote/client/base/http_error_mapper.h"

#include "data/src/repositories/source/remote/client/base/base_error_response_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_text.h"
#include "data/src/repositories/source/remote/client/base/secret_masker.h"
#include "data/src/repositories/source/remote/client/base/transport_error.h"

#include "shared/errors/format_error.h"
#include "shared/errors/timeout_error.h"
#include "shared/json/json_format_error.h"

#include <QDebug>
#include <QJsonDocument>

#include <system_error>

namespace tavix {

namespace {

// The trace is the one recorded when the request was issued, not where the error was thrown.
ErrorCause causeOf(const HttpClientError& error)
{
    return ErrorCause{QStringLiteral("HttpClientError"), error.toString(), error.stackTrace().text()};
}

// These exceptions carry no recorded trace, and the caller supplies the type name to report.
ErrorCause causeOf(const std::exception& error, const QString& typeName)
{
    return ErrorCause{typeName, QString::fromUtf8(error.what()), std::nullopt};
}

// The framed trace of a failed reply, on the platform's debug output only (not the log).
void traceServerFailure(const HttpClientError& error, const std::optional<int>& status, const QJsonObject& messages)
{
    const RequestOptions& request = error.requestOptions();
    // Parsed messages come first, then the status text of the reply, then nothing.
    const QString backend = !messages.isEmpty() ? jsonValueText(SecretMasker::maskJson(messages))
                                                : (error.response() ? error.response()->statusMessage : QString());
    // The headers are shown only for a request without a body.
    const QString sent = request.body ? jsonValueText(SecretMasker::maskJson(*request.body))
                                      : SecretMasker::headersText(request.headers);
    // All values go into a single arg() call, which fills the markers in one pass. Chained calls
    // could take a "%20" inside the address for another marker. noquote() keeps the line breaks
    // from being escaped.
    qDebug().noquote() << QStringLiteral("┌── HTTP %1\n│ message: %2\n│ url: %3 %4\n│ sent: %5\n└──")
                              .arg(status ? QString::number(*status) : QStringLiteral("-"), backend, request.method,
                                   SecretMasker::maskUrl(request.uriText()), sent);
}

RemoteException mapUnknownCause(const HttpClientError& error)
{
    const auto unknown = [&error]() { return RemoteException(RemoteExceptionKind::unknown, std::nullopt, std::nullopt, causeOf(error)); };
    // Rethrowing a null exception_ptr is undefined, so this check has to come first.
    if (!error.cause()) {
        return unknown();
    }
    try {
        std::rethrow_exception(error.cause());
    } catch (const TransportError& e) {
        // Only the tls kind becomes badCertificate; each other transport kind counts as a network
        // failure.
        const auto kind = e.kind() == TransportError::Kind::tls ? RemoteExceptionKind::badCertificate : RemoteExceptionKind::network;
        return RemoteException(kind, std::nullopt, std::nullopt, causeOf(error));
    } catch (const std::system_error&) {
        return RemoteException(RemoteExceptionKind::network, std::nullopt, std::nullopt, causeOf(error));
    } catch (const FormatError&) {
        // HttpClient::decode() wraps an unreadable JSON body as this cause, so such a reply is
        // reported as a network failure.
        return RemoteException(RemoteExceptionKind::network, std::nullopt, std::nullopt, causeOf(error));
    } catch (const TimeoutError&) {
        return RemoteException(RemoteExceptionKind::timeout, std::nullopt, std::nullopt, causeOf(error));
    } catch (const RemoteException& e) {
        // Already in the target form, so it keeps its own kind and details.
        return e;
    } catch (...) {
        return unknown();
    }
}

}  // namespace

RemoteException HttpErrorMapper::map(const HttpClientError& error)
{
    switch (error.type()) {
    case HttpClientErrorType::connectionTimeout:
    case HttpClientErrorType::sendTimeout:
    case HttpClientErrorType::receiveTimeout:
        return RemoteException(RemoteExceptionKind::timeout, std::nullopt, std::nullopt, causeOf(error));
    case HttpClientErrorType::badCertificate:
        return RemoteException(RemoteExceptionKind::badCertificate, std::nullopt, std::nullopt, causeOf(error));
    case HttpClientErrorType::badResponse: {
        const auto& response = error.response();
        // Without a reply or a status code the status is -1, the same number transmit() writes in
        // its message.
        const std::optional<int> status = response ? response->statusCode.value_or(-1) : -1;
        if (response && response->hasBody()) {
            // The mapper is chosen from both the parsed body and the raw bytes, since error bodies
            // come in different shapes.
            const QJsonObject messages =
                BaseErrorResponseMapper::fromType(response->body, response->rawBody)->messages(response->body);
            traceServerFailure(error, status, messages);
            return RemoteException(RemoteExceptionKind::serverDefined, status, ServerError{status, std::nullopt, messages});
        }
        traceServerFailure(error, status, {});
        // With no body there are no server messages to show, so the client error itself is given
        // as the cause.
        return RemoteException(RemoteExceptionKind::serverUndefined, status, std::nullopt, causeOf(error));
    }
    case HttpClientErrorType::cancel:
        // One shared value stands for each cancellation, so no details of this request are
        // attached.
        return RemoteException::cancellation;
    case HttpClientErrorType::connectionError:
        return RemoteException(RemoteExceptionKind::network, std::nullopt, std::nullopt, causeOf(error));
    case HttpClientErrorType::unknown:
        return mapUnknownCause(error);
    }
    // Reached only for a type outside the enumerators.
    return RemoteException(RemoteExceptionKind::unknown, std::nullopt, std::nullopt, causeOf(error));
}

// The pointer must not be null. Handlers are tried from top to bottom, so the std::exception one
// has to stay below the specific types.
RemoteException HttpErrorMapper::map(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientError& e) {
        return map(e);
    } catch (const TransportError& e) {
        return RemoteException(RemoteExceptionKind::network, std::nullopt, std::nullopt, causeOf(e, QStringLiteral("TransportError")));
    } catch (const std::system_error& e) {
        return RemoteException(RemoteExceptionKind::network, std::nullopt, std::nullopt, causeOf(e, QStringLiteral("SystemError")));
    } catch (const FormatError& e) {
        return RemoteException(RemoteExceptionKind::network, std::nullopt, std::nullopt, causeOf(e, QStringLiteral("FormatError")));
    } catch (const TimeoutError& e) {
        return RemoteException(RemoteExceptionKind::timeout, std::nullopt, std::nullopt, causeOf(e, QStringLiteral("TimeoutError")));
    } catch (const JsonFormatError& e) {
        // Thrown, for example, by BaseSuccessResponseMapper::map() when a readable body does not
        // fit the expected result.
        return RemoteException(RemoteExceptionKind::invalidResponse, std::nullopt, std::nullopt,
                               causeOf(e, QStringLiteral("JsonFormatError")));
    } catch (const RemoteException& e) {
        // Not passed on as it is: the result has kind unknown, and the original kind survives only
        // as a name in the cause.
        return RemoteException(RemoteExceptionKind::unknown, std::nullopt, std::nullopt,
                               ErrorCause{QStringLiteral("RemoteException"), remoteExceptionKindName(e.kind()), std::nullopt});
    } catch (const std::exception& e) {
        return RemoteException(RemoteExceptionKind::unknown, std::nullopt, std::nullopt, causeOf(e, QStringLiteral("Error")));
    } catch (...) {
        // A thrown value that is not a std::exception has no what(), so a fixed text is used.
        return RemoteException(RemoteExceptionKind::unknown, std::nullopt, std::nullopt,
                               ErrorCause{QStringLiteral("Error"), QStringLiteral("unknown error"), std::nullopt});
    }
}

}  // namespace tavix
