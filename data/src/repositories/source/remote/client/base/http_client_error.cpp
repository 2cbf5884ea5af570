/*
 * Gives client errors their text and looks up reply headers. The error text is put together once,
 * in the constructor, and kept as UTF-8 bytes that what() can return without building anything.
 */
#include "data/src/repositories/source/remote/client/base/http_client_error.h"

#include "shared/errors/remote_exception.h"

namespace tavix {

QString httpClientErrorTypeName(HttpClientErrorType type)
{
    switch (type) {
    case HttpClientErrorType::connectionTimeout:
        return QStringLiteral("connectionTimeout");
    case HttpClientErrorType::sendTimeout:
        return QStringLiteral("sendTimeout");
    case HttpClientErrorType::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case HttpClientErrorType::badCertificate:
        return QStringLiteral("badCertificate");
    case HttpClientErrorType::badResponse:
        return QStringLiteral("badResponse");
    case HttpClientErrorType::cancel:
        return QStringLiteral("cancel");
    case HttpClientErrorType::connectionError:
        return QStringLiteral("connectionError");
    case HttpClientErrorType::unknown:
        return QStringLiteral("unknown");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<QByteArray> HttpResponse::header(const QByteArray& name) const
{
    // Header names ignore case in HTTP. When a name is repeated, the first entry wins.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

HttpClientError::HttpClientError(HttpClientErrorType type, RequestOptions requestOptions,
                                 std::optional<HttpResponse> response, std::exception_ptr cause, QString message)
    : m_type(type),
      m_requestOptions(std::move(requestOptions)),
      m_response(std::move(response)),
      m_cause(std::move(cause)),
      m_message(std::move(message))
{
    // Must come after the other members are set, because toString() reads them.
    m_what = toString().toUtf8();
}

QString HttpClientError::toString() const
{
    QString text = QStringLiteral("HttpClientError [%1]").arg(httpClientErrorTypeName(m_type));
    // The message takes precedence over the cause, as in "HttpClientError [cancel]: The request
    // was cancelled". With neither, only the bracketed category remains.
    const QString detail = !m_message.isEmpty() ? m_message : (m_cause ? describeError(m_cause) : QString());
    return detail.isEmpty() ? text : text + QStringLiteral(": ") + detail;
}

const char* HttpClientError::what() const noexcept
{
    return m_what.constData();
}

}  // namespace tavix
