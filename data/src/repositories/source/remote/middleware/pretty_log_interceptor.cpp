/*
 * Builds one log entry for each request, reply and failure passing through the chain, and then
 * hands control on unchanged with next(). Requests and failures are gathered as lines and joined
 * by cut(), while a reply gets a single line without its body. Bodies go through _pretty(), which
 * masks them before they are turned into text.
 */
#include "data/src/repositories/source/remote/middleware/pretty_log_interceptor.h"

#include "data/src/repositories/source/remote/client/base/secret_masker.h"

#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"
#include "shared/log/log.h"

#include <QStringList>

namespace tavix {

namespace {

const QString logName = QStringLiteral("HTTP");

QString jsonText(const QJsonValue& value)
{
    return QString::fromUtf8(OrderedJson(value).toJson(2));
}

// Trimming works on the joined text, not on each line, so the two-blank indent of the inner lines
// stays.
QString cut(QStringList lines)
{
    return lines.join(QLatin1Char('\n')).trimmed();
}

// Values are masked by their key: a secret key keeps its name but shows the mask, giving text such
// as {page: 2, limit: 10} for plain keys.
QString queryText(const QueryParameters& query)
{
    QStringList parts;
    for (const auto& [key, value] : query) {
        parts << key + QStringLiteral(": ") + (SecretMasker::isSecretKey(key) ? SecretMasker::mask : value);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace

QString PrettyLogInterceptor::_pretty(const std::optional<QJsonValue>& value)
{
    if (!value || value->isNull() || value->isUndefined()) {
        return QStringLiteral("null");
    }
    if (value->isString()) {
        // A text body may itself be JSON. Parsing it first lets maskJson work on its structure;
        // text that does not parse falls back to maskText.
        try {
            return jsonText(SecretMasker::maskJson(JsonReader::parseValue(value->toString().toUtf8())));
        } catch (const std::exception&) {
            return SecretMasker::maskText(value->toString());
        }
    }
    return jsonText(SecretMasker::maskJson(*value));
}

QCoro::Task<InterceptorAction> PrettyLogInterceptor::onRequest(RequestOptions& options)
{
    QStringList lines;
    lines << QStringLiteral("→ [%1] %2").arg(options.method, SecretMasker::maskUrl(options.uriText()));
    lines << QStringLiteral("  headers: ") + SecretMasker::headersText(options.headers);
    if (!options.queryParameters.isEmpty()) {
        lines << QStringLiteral("  query: ") + queryText(options.queryParameters);
    }
    if (options.body) {
        lines << QStringLiteral("  body: ") + _pretty(options.body);
    }
    Log::d(cut(lines), logName);
    co_return InterceptorAction::next();
}

QCoro::Task<InterceptorAction> PrettyLogInterceptor::onResponse(HttpResponse& response)
{
    // Just the path is written here, so the query does not show up in this line. A reply without a
    // status code shows "-".
    const RequestOptions& options = response.requestOptions;
    Log::d(QStringLiteral("← [%1] %2 %3")
               .arg(response.statusCode ? QString::number(*response.statusCode) : QStringLiteral("-"), options.method,
                    options.uri().path()),
           logName);
    co_return InterceptorAction::next();
}

QCoro::Task<InterceptorAction> PrettyLogInterceptor::onError(HttpClientError& error)
{
    const RequestOptions& options = error.requestOptions();
    // The response is missing when the call failed before any reply, so both the status and the
    // body are tested through it.
    const auto& response = error.response();
    QStringList lines;
    lines << QStringLiteral("✗ [%1] %2 %3")
                 .arg(response && response->statusCode ? QString::number(*response->statusCode) : QStringLiteral("-"),
                      options.method, SecretMasker::maskUrl(options.uriText()));
    // Without a message of its own, the error is logged by the name of its type.
    lines << QStringLiteral("  message: ")
            + (error.message().isEmpty() ? httpClientErrorTypeName(error.type()) : error.message());
    if (response && response->hasBody()) {
        lines << QStringLiteral("  response: ") + _pretty(response->body);
    }
    Log::e(cut(lines), logName, std::nullopt, std::nullopt, false);
    co_return InterceptorAction::next();
}

}  // namespace tavix
