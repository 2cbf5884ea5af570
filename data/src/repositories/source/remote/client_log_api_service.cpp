/*
 * Sends one client-log batch as a JSON POST and turns an HTTP failure into the error the upload
 * works with. send builds the request, awaits the client's fetch and, on HttpClientError, lets
 * refusalOf choose the exception to raise. Errors of other types leave send unchanged.
 */
#include "data/src/repositories/source/remote/client_log_api_service.h"

#include "data/src/repositories/source/remote/client/base/http_client_error.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/client_log_request_exception.h"
#include "shared/json/json_reader.h"

#include <source_location>
#include <stdexcept>

namespace tavix {

namespace {

// The refusal of a failed post: its status and a whole-number "retry-after". More than one
// "retry-after" is not a refusal the upload understands; it fails otherwise.
std::exception_ptr refusalOf(const HttpClientError& error)
{
    if (!error.response()) {
        return std::make_exception_ptr(ClientLogRequestException(std::nullopt, std::nullopt));
    }
    const HttpResponse& response = *error.response();
    QList<QByteArray> values;
    for (const auto& [name, value] : response.headers) {
        if (name.compare("retry-after", Qt::CaseInsensitive) == 0) {
            values.push_back(value);
        }
    }
    if (values.size() > 1) {
        return std::make_exception_ptr(std::runtime_error("Reply carries several retry-after values"));
    }
    std::optional<qint64> retryAfter;
    if (!values.isEmpty()) {
        bool ok = false;
        // The whole trimmed text has to parse as an integer: " 120 " gives 120, while "1.5" or an
        // HTTP date leaves the delay absent and the status is still reported.
        const qint64 seconds = values.first().trimmed().toLongLong(&ok);
        if (ok) {
            retryAfter = seconds;
        }
    }
    return std::make_exception_ptr(ClientLogRequestException(response.statusCode, retryAfter));
}

}  // namespace

ClientLogApiService::ClientLogApiService(std::shared_ptr<RestApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<ClientLogResponseData> ClientLogApiService::send(ClientLogBatchData batch)
{
    RequestOptions options =
        m_client->httpClient().compose(QStringLiteral("POST"), QStringLiteral("/app/logs"), std::source_location::current());
    // The batch's own JSON text is parsed back, so that the body is a JSON object and not a quoted
    // string.
    options.body = QJsonValue(JsonReader::parseObject(batch.toJsonText()).object());
    options.setHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    std::exception_ptr failure;
    try {
        co_await m_client->fetch(std::move(options));
        co_return ClientLogResponseData{};  // the reply body is never read
    } catch (const HttpClientError& error) {
        failure = refusalOf(error);
    }
    // std::rethrow_exception needs a non-null pointer. The success path has already returned, so
    // this line is reached only after the handler has set failure.
    std::rethrow_exception(failure);
}

}  // namespace tavix
