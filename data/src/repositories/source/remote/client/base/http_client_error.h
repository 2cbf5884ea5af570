#pragma once

#include "shared/errors/describe_error.h"

#include "data/src/repositories/source/remote/client/base/http_client_error_type.h"
#include "data/src/repositories/source/remote/client/base/http_response.h"
#include "data/src/repositories/source/remote/client/base/request_options.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace tavix {

// A failure of the HTTP client: its category, the request, the reply when there was one,
// the cause (for `unknown`) and the stack recorded where the request was issued.
class HttpClientError : public std::exception {
public:
    HttpClientError(HttpClientErrorType type, RequestOptions requestOptions, std::optional<HttpResponse> response = {},
                    std::exception_ptr cause = nullptr, QString message = {});

    HttpClientErrorType type() const { return m_type; }
    const RequestOptions& requestOptions() const { return m_requestOptions; }
    // Failure handlers may take values out of `extra` before the next handler sees them.
    RequestOptions& requestOptions() { return m_requestOptions; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    std::exception_ptr cause() const { return m_cause; }
    const QString& message() const { return m_message; }
    const StackTrace& stackTrace() const { return m_requestOptions.issuedAt; }

    // "HttpClientError [<type>]: <message>"; the cause's text when there is no message.
    QString toString() const;
    const char* what() const noexcept override;

private:
    HttpClientErrorType m_type;
    RequestOptions m_requestOptions;
    std::optional<HttpResponse> m_response;
    std::exception_ptr m_cause;
    QString m_message;
    QByteArray m_what;
};


}  // namespace tavix
