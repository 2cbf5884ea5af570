/*
 * Runs an HTTP exchange as a coroutine wrapped in interceptor phases. fetch() offers the options
 * to each interceptor, passes them to transmit(), then offers the reply or the failure to the same
 * interceptors. In transmit(), transport events, timers and cancellation compete to complete one
 * Exchange, and the first outcome wins. decode() builds the reply before its status is checked, so
 * a reply outside 200 to 299 becomes an error that still carries its body and goes through the
 * failure phase.
 */
#include "data/src/repositories/source/remote/client/base/http_client.h"

#include "data/src/repositories/source/remote/client/base/cancel_token.h"

#include "shared/async/completion.h"
#include "shared/errors/format_error.h"
#include "shared/json/json_format_error.h"
#include "shared/json/json_reader.h"

namespace tavix {

HttpClient::HttpClient(HttpBaseOptions options, std::shared_ptr<HttpTransport> transport, TimerService& timers)
    : m_options(std::move(options)), m_transport(std::move(transport)), m_timers(timers)
{
}

RequestOptions HttpClient::compose(const QString& method, const QString& path, std::source_location location) const
{
    RequestOptions options;
    options.method = method;
    options.baseUrl = m_options.baseUrl;
    options.path = path;
    options.connectTimeout = m_options.connectTimeout;
    options.receiveTimeout = m_options.receiveTimeout;
    options.sendTimeout = m_options.sendTimeout;
    // The location is a default argument evaluated at the call, so it names the caller.
    // HttpClientError::stackTrace() later reports this trace.
    options.issuedAt = StackTrace::current(location);
    return options;
}

namespace {

// A handler that throws ends the call as if it had rejected.
InterceptorAction rejectionOf(std::exception_ptr error, const RequestOptions& options)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. A client error keeps its
    // category; anything else becomes unknown with the original as its cause.
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientError& e) {
        return InterceptorAction::reject(e);
    } catch (...) {
        return InterceptorAction::reject(
            HttpClientError(HttpClientErrorType::unknown, options, std::nullopt, std::current_exception()));
    }
}

}  // namespace

// The options are taken by value so that the coroutine frame owns them across suspensions;
// transmit() only refers to them.
QCoro::Task<HttpResponse> HttpClient::fetch(RequestOptions options)
{
    // A copy: a replay started by a handler must not see the list change under it.
    const QList<std::shared_ptr<Interceptor>> chain = m_interceptors;

    for (const auto& interceptor : chain) {
        std::optional<InterceptorAction> action;
        try {
            InterceptorAction result = co_await interceptor->onRequest(options);
            action.emplace(std::move(result));
        } catch (...) {
            action.emplace(rejectionOf(std::current_exception(), options));
        }
        // Resolving here skips the network, the remaining interceptors and the reply phase.
        // Rejecting leaves fetch() at once, without the onError handlers.
        if (action->isResolve()) {
            co_return std::move(action->response());
        }
        if (action->isReject()) {
            throw std::move(action->error());
        }
    }

    // The outcome is stored and handled after the try block, because co_await is not allowed
    // inside a catch handler. Exceptions other than HttpClientError leave fetch() without a
    // failure phase.
    std::optional<HttpResponse> response;
    std::optional<HttpClientError> failure;
    try {
        HttpResponse received = co_await transmit(options);
        response.emplace(std::move(received));
    } catch (const HttpClientError& e) {
        failure.emplace(e);
    }

    if (response) {
        // Handlers run in list order here as well, not in reverse. The first resolve or reject
        // ends the phase; any other action moves on to the next handler.
        for (const auto& interceptor : chain) {
            std::optional<InterceptorAction> action;
            try {
                InterceptorAction result = co_await interceptor->onResponse(*response);
                action.emplace(std::move(result));
            } catch (...) {
                action.emplace(rejectionOf(std::current_exception(), response->requestOptions));
            }
            if (action->isResolve()) {
                co_return std::move(action->response());
            }
            if (action->isReject()) {
                throw std::move(action->error());
            }
        }
        co_return std::move(*response);
    }

    for (const auto& interceptor : chain) {
        std::optional<InterceptorAction> action;
        try {
            InterceptorAction result = co_await interceptor->onError(*failure);
            action.emplace(std::move(result));
        } catch (...) {
            action.emplace(rejectionOf(std::current_exception(), failure->requestOptions()));
        }
        // A resolve turns the failure into a normal reply, while a reject replaces the error the
        // caller sees.
        if (action->isResolve()) {
            co_return std::move(action->response());
        }
        if (action->isReject()) {
            throw std::move(action->error());
        }
    }
    throw std::move(*failure);
}

namespace {

// The state of one exchange: the call, its phase timers and the first outcome.
struct Exchange {
    Completion<TransportOutcome> done;
    std::unique_ptr<TransportCall> call;
    TimerHandle connectTimer;
    TimerHandle sendTimer;
    TimerHandle receiveTimer;
    QObject context;

    // The timers are stopped before the outcome is published, so none is still pending when the
    // waiting coroutine goes on.
    void end(TransportOutcome outcome)
    {
        connectTimer.cancel();
        sendTimer.cancel();
        receiveTimer.cancel();
        QObject::disconnect(&context, nullptr, nullptr, nullptr);
        done.complete(std::move(outcome));
    }

    // Ends the exchange with a failure of the client's own making (time-out, cancel).
    void abandon(HttpClientErrorType type, const QString& message)
    {
        // A time-out or cancel that comes after the outcome is ignored.
        if (done.isDone()) {
            return;
        }
        end(TransportFailure{type, {}, message});
    }
};

// An absent, zero or negative time-out means no limit for that phase.
bool isPositive(const std::optional<std::chrono::milliseconds>& timeout)
{
    return timeout && timeout->count() > 0;
}

bool isJsonContentType(const std::optional<QByteArray>& contentType)
{
    if (!contentType) {
        return false;
    }
    // Parameters and letter case are dropped first: "Application/Problem+JSON; charset=utf-8"
    // becomes "application/problem+json" and counts as JSON, while "text/json" does not.
    const QByteArray mime = contentType->split(';').first().trimmed().toLower();
    return mime == "application/json" || (mime.startsWith("application/") && mime.endsWith("+json"));
}

}  // namespace

QCoro::Task<HttpResponse> HttpClient::transmit(const RequestOptions& options)
{
    // CancelToken emits its signal only once, so a token cancelled earlier would never reach the
    // connection made below.
    if (options.cancelToken && options.cancelToken->isCancelled()) {
        throw HttpClientError(HttpClientErrorType::cancel, options, std::nullopt, nullptr,
                              QStringLiteral("The request was cancelled"));
    }

    // The frame owns the Exchange and the callbacks hold a plain pointer, since a shared one kept
    // in its own timers or call would form a cycle. The callbacks must therefore not run after the
    // frame lets go.
    auto exchange = std::make_shared<Exchange>();
    Exchange* state = exchange.get();
    // The request's own value wins whenever it is present, even if it is zero: 0 ms over a client
    // default of 90 s gives no timer at all.
    const auto receiveTimeout = options.receiveTimeout ? options.receiveTimeout : m_options.receiveTimeout;
    const auto sendTimeout = options.sendTimeout ? options.sendTimeout : m_options.sendTimeout;
    const auto connectTimeout = options.connectTimeout ? options.connectTimeout : m_options.connectTimeout;
    TimerService* timers = &m_timers;

    // Called when the request is sent and again for each piece of data, so the newly stored timer
    // counts from the latest event and not from the start of the exchange.
    const auto armReceive = [state, timers, receiveTimeout]() {
        if (isPositive(receiveTimeout)) {
            state->receiveTimer = timers->singleShot(*receiveTimeout, [state]() {
                state->abandon(HttpClientErrorType::receiveTimeout, QStringLiteral("Receive time-out"));
            });
        }
    };

    TransportEvents events;
    events.uploadStarted = [state, timers, sendTimeout]() {
        if (isPositive(sendTimeout)) {
            state->sendTimer = timers->singleShot(*sendTimeout, [state]() {
                state->abandon(HttpClientErrorType::sendTimeout, QStringLiteral("Send time-out"));
            });
        }
    };
    events.requestSent = [state, armReceive]() {
        state->connectTimer.cancel();
        state->sendTimer.cancel();
        armReceive();
    };
    // Data also stops the connect and send timers, so an early reply does not depend on
    // requestSent having come first.
    events.dataReceived = [state, armReceive]() {
        state->connectTimer.cancel();
        state->sendTimer.cancel();
        armReceive();
    };
    // The transport may still report an end after a time-out or cancel has settled the exchange;
    // that report is dropped.
    events.finished = [state](TransportOutcome outcome) {
        if (!state->done.isDone()) {
            state->end(std::move(outcome));
        }
    };

    if (isPositive(connectTimeout)) {
        state->connectTimer = timers->singleShot(*connectTimeout, [state]() {
            state->abandon(HttpClientErrorType::connectionTimeout, QStringLiteral("Connect time-out"));
        });
    }
    if (options.cancelToken) {
        // The context object is the receiver, so Qt drops the connection when the Exchange is
        // destroyed. The token may live longer, as other requests can share it.
        QObject::connect(options.cancelToken.get(), &CancelToken::cancelled, &state->context, [state]() {
            state->abandon(HttpClientErrorType::cancel, QStringLiteral("The request was cancelled"));
        });
    }
    state->call = m_transport->start(options, std::move(events));
    // No call object means nothing was started, which is reported as a cancel. If start() has
    // already delivered an outcome, abandon() leaves that one in place.
    if (!state->call) {
        state->abandon(HttpClientErrorType::cancel, QStringLiteral("The connection was closed"));
    }

    TransportOutcome outcome = co_await exchange->done;
    exchange->call.reset();  // aborts an exchange that was abandoned

    if (auto* failure = std::get_if<TransportFailure>(&outcome)) {
        throw HttpClientError(failure->type, options, std::nullopt, failure->cause, failure->message);
    }
    // Decoding comes before the status check so that a badResponse error carries the parsed body,
    // from which HttpErrorMapper reads the server's messages.
    HttpResponse response = decode(std::move(std::get<TransportReply>(outcome)), options);
    if (!response.statusCode || *response.statusCode < 200 || *response.statusCode > 299) {
        // Built before the response is moved into the error. A missing status also counts as a
        // failure and reads "Status -1".
        const QString message = QStringLiteral("Status %1").arg(response.statusCode.value_or(-1));
        throw HttpClientError(HttpClientErrorType::badResponse, options, std::move(response), nullptr, message);
    }
    co_return response;
}

HttpResponse HttpClient::decode(TransportReply reply, const RequestOptions& options) const
{
    HttpResponse response;
    response.statusCode = reply.status;
    response.statusMessage = reply.statusMessage;
    response.headers = std::move(reply.headers);
    // Falls back to the requested address when the transport gives no final one.
    response.realUri = reply.finalUrl.isEmpty() ? options.uri() : reply.finalUrl;
    response.requestOptions = options;
    response.rawBody = std::move(reply.body);
    // An empty body skips the content type check, so an empty JSON reply is not a parse error.
    if (response.rawBody.isEmpty()) {
        return response;
    }
    // A missing content type also lands here, and the body is kept as text.
    if (!isJsonContentType(response.header("content-type"))) {
        response.body = QString::fromUtf8(response.rawBody);
        return response;
    }
    try {
        response.body = JsonReader::parseValue(response.rawBody);
    } catch (const JsonFormatError& e) {
        // An unreadable JSON body is a format error of the exchange, whatever the status.
        throw HttpClientError(HttpClientErrorType::unknown, options, std::move(response),
                              std::make_exception_ptr(FormatError(QString::fromUtf8(e.what()))));
    }
    return response;
}

}  // namespace tavix
