/*
 * Builds one HTTP client with its interceptor chain, runs calls through it and converts what they
 * throw. A call from `request` goes to send, which composes the options, awaits the client and
 * returns the reply's body for decoding. Errors from sending and from decoding both end in
 * failure, which maps them, logs those worth reporting and attaches a server error and a stack
 * text. fetch skips that path and lets the client's exceptions through as they are.
 */
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"

#include "data/src/dev/dev_base_url_interceptor.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/src/repositories/source/remote/client/base/http_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/json_text.h"
#include "data/src/repositories/source/remote/middleware/pretty_log_interceptor.h"
#include "data/src/repositories/source/remote/middleware/update_token_interceptor.h"

#include "shared/log/diagnostic_stack_trace.h"
#include "shared/log/log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavix {

// The HTTP client must exist before the chain is built, because the failover interceptor and each
// UpdateTokenInterceptor are given it. The order is failover, dev base address, the caller's
// interceptors, then the pretty log outside production.
RestApiClient::RestApiClient(RestApiClientOptions options) : m_options(std::move(options))
{
    m_httpClient = HttpClientBuilder::createClient(
        HttpBaseOptions{m_options.baseUrl, m_options.connectTimeout, m_options.receiveTimeout, std::nullopt});

    QList<std::shared_ptr<Interceptor>> chain;
    // All the failover conditions are tested once, here; a later change of enabled() does not add
    // the interceptor to a client already built.
    const bool production = m_options.flavor == Flavor::production;
    // Only clients of the failover's production base (ApiBases::production() in the app) fail over.
    if (m_options.useAppConfiguration && production && m_options.failoverService
        && m_options.baseUrl == m_options.failoverService->productionBase() && m_options.failoverService->enabled()) {
        chain << m_options.failoverService->createInterceptor(m_httpClient, m_options.devConfig);
    }
    if (m_options.useAppConfiguration) {
        chain << std::make_shared<DevBaseUrlInterceptor>(m_options.devConfig);
    }
    chain << m_options.interceptors;
    for (const auto& interceptor : chain) {
        // The caller creates this interceptor before the client exists, so the client is handed
        // over here. The cast gives null for other interceptors, which are left alone.
        if (auto* updateToken = dynamic_cast<UpdateTokenInterceptor*>(interceptor.get())) {
            updateToken->setHttpClient(m_httpClient);
        }
    }
    m_httpClient->interceptors() << chain;
    if (m_options.useAppConfiguration && !production) {
        m_httpClient->interceptors() << std::make_shared<PrettyLogInterceptor>();
    }
}

QStringList RestApiClient::chain() const
{
    QStringList names;
    for (const auto& interceptor : m_httpClient->interceptors()) {
        names << interceptor->name();
    }
    return names;
}

QCoro::Task<HttpResponse> RestApiClient::fetch(RequestOptions options)
{
    co_return co_await m_httpClient->fetch(std::move(options));
}

QCoro::Task<QJsonValue> RestApiClient::send(RestMethod method, const QString& path, const RequestArgs& args,
                                            std::source_location location)
{
    // The API path prefix is empty in both flavors: the path joins the base as given.
    RequestOptions options = m_httpClient->compose(restMethodVerb(method), path, location);
    // These assignments replace the lists that compose returned; they do not add to them.
    options.headers = args.headers;
    options.queryParameters = args.queryParameters;
    // A body passed with a GET is dropped without an error.
    if (method != RestMethod::get) {
        options.body = args.body;
    }
    // A time-out the caller left out keeps the value that compose put into the options.
    if (args.receiveTimeout) {
        options.receiveTimeout = args.receiveTimeout;
    }
    if (args.sendTimeout) {
        options.sendTimeout = args.sendTimeout;
    }
    // The handler only stores the exception; the conversion and the new throw happen after it has
    // ended. A successful call has already left through co_return, so `error` is set whenever the
    // last line is reached.
    std::exception_ptr error;
    try {
        HttpResponse response = co_await m_httpClient->fetch(std::move(options));
        co_return std::move(response.body);
    } catch (...) {
        error = std::current_exception();
    }
    throw failure(error, args.reportErrorsToTracker);
}

namespace {

// The server's own message from "_error" and "_issues" of a failed reply's JSON object.
QString serverMessage(const QJsonObject& body)
{
    // Stays empty when neither member gives a text, which failure takes as "no message from the
    // server".
    QString message;
    const QJsonValue error = body.value(QStringLiteral("_error"));
    if (error.isObject()) {
        const QJsonValue m = error.toObject().value(QStringLiteral("message"));
        if (m.isObject()) {
            // A field or name that is not a text counts as absent.
            const QJsonObject detail = m.toObject();
            const QJsonValue field = detail.value(QStringLiteral("field"));
            const QJsonValue name = detail.value(QStringLiteral("name"));
            const QString fieldText = field.isString() ? field.toString() : QString();
            const QString nameText = name.isString() ? name.toString() : QStringLiteral("Unknown error");
            // With field "email" and name "taken" the message is "email taken"; without a usable
            // field it is "taken", and without a usable name "email Unknown error".
            message = fieldText.isEmpty() ? nameText : fieldText + QLatin1Char(' ') + nameText;
        } else if (m.isString()) {
            message = m.toString();
        }
    }
    const QJsonValue issues = body.value(QStringLiteral("_issues"));
    if (issues.isObject()) {
        QStringList texts;
        for (const QJsonValue& value : issues.toObject()) {
            if (!value.isNull()) {
                texts << jsonValueText(value);
            }
        }
        // Issues are added behind the "_error" text, separated by ", ", or form the whole message
        // when that text is empty.
        if (!texts.isEmpty()) {
            message = message.isEmpty() ? texts.join(QStringLiteral(", "))
                                        : message + QStringLiteral(", ") + texts.join(QStringLiteral(", "));
        }
    }
    return message;
}

// The HTTP status wins over the code in the server error. With neither, -1 is below the 500 limit
// in shouldReport, so such a failure is not reported.
int reportedStatus(const RemoteException& exception)
{
    if (exception.httpErrorCode()) {
        return *exception.httpErrorCode();
    }
    if (exception.serverError() && exception.serverError()->generalServerStatusCode) {
        return *exception.serverError()->generalServerStatusCode;
    }
    return -1;
}

QString callerPath(const RequestOptions& options)
{
    QString path = options.path;
    if (path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        path = QUrl(path).path();
    }
    return path.section(QLatin1Char('?'), 0, 0);
}

ServerError createServerError(const HttpClientError* error, const QString& message)
{
    // `error` may be null, and an error may lack a response or a status; the status is then 0.
    const int status = error && error->response() && error->response()->statusCode ? *error->response()->statusCode : 0;
    return ServerError{status, std::nullopt, QJsonObject{{QStringLiteral("message"), message}}};
}

}  // namespace

bool RestApiClient::shouldReport(const RemoteException& exception)
{
    // Server replies count only from status 500 up: 503 is reported, 404 is not. There is no
    // default label, so a compiler can warn when a new kind is not handled; a value outside the
    // enum falls through to true.
    switch (exception.kind()) {
    case RemoteExceptionKind::serverDefined:
    case RemoteExceptionKind::serverUndefined:
        return reportedStatus(exception) >= 500;
    case RemoteExceptionKind::badCertificate:
    case RemoteExceptionKind::invalidResponse:
    case RemoteExceptionKind::unknown:
        return true;
    case RemoteExceptionKind::noInternet:
    case RemoteExceptionKind::network:
    case RemoteExceptionKind::refreshTokenFailed:
    case RemoteExceptionKind::timeout:
    case RemoteExceptionKind::cancellation:
        return false;
    }
    return true;
}

RemoteException RestApiClient::failure(std::exception_ptr error, bool reportErrorsToTracker) const
{
    // Taken on entry as the fallback trace, for errors that are not an HttpClientError or whose
    // own trace yields no text.
    const StackTrace caught = StackTrace::current();
    const HttpClientError* httpError = nullptr;
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. `error` must hold an
        // exception; other types are swallowed here and leave httpError null.
        std::rethrow_exception(error);
    } catch (const HttpClientError& e) {
        httpError = &e;  // the exception object lives as long as `error`
    } catch (...) {
    }

    QString message;
    if (httpError && httpError->response() && httpError->response()->body.isObject()) {
        message = serverMessage(httpError->response()->body.toObject());
    }

    const RemoteException mapped = HttpErrorMapper::map(error);

    if (reportErrorsToTracker && shouldReport(mapped)) {
        // For an HttpClientError the text has the form "API GET /v1/a failed (kind, status: 503)";
        // anything else is described by describeError.
        const QString reported = httpError
            ? QStringLiteral("API %1 %2 failed (%3, status: %4)")
                  .arg(httpError->requestOptions().method, callerPath(httpError->requestOptions()),
                       remoteExceptionKindName(mapped.kind()))
                  .arg(reportedStatus(mapped))
            : describeError(error);
        Log::e(QStringLiteral("API request failed"), QStringLiteral("RestApiClient"), reported, caught);
    }

    // The server's own message comes first, then the server error found by the mapper, then one
    // with an empty message. The result therefore carries a server error even when no reply
    // arrived.
    ServerError serverError = !message.isEmpty()      ? createServerError(httpError, message)
                              : mapped.serverError() ? *mapped.serverError()
                                                     : createServerError(httpError, QString());

    std::optional<QString> stack;
    if (httpError) {
        // format can return no text, so the test below checks `stack` again and not httpError.
        stack = DiagnosticStackTrace::format(httpError->stackTrace());
    }
    if (!stack) {
        stack = DiagnosticStackTrace::format(caught);
    }
    return mapped.copyWith(stack, std::move(serverError));
}

}  // namespace tavix
