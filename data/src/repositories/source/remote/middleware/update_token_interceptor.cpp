/*
 * Puts the stored access token on outgoing requests and, after a 401, trades the token for a new
 * one and sends the request again. onRequest reads the token from the preferences each time and
 * stops requests whose token is outdated or known to be refused. onError refreshes through the
 * repository and replays through the client, so the replay meets onRequest again. The two share
 * m_failedToken, and a mark in the request's extra map limits each request to one replay.
 * setHttpClient must have been called for a replay to happen.
 */
#include "data/src/repositories/source/remote/middleware/update_token_interceptor.h"

#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/client/base/http_client.h"
#include "data/src/repositories/source/remote/client/base/http_error_mapper.h"

#include "domain/src/repositories/refresh_token_repository.h"
#include "shared/log/log.h"

namespace tavix {

namespace {

const QString authorization = QStringLiteral("Authorization");
// The trailing blank belongs to the prefix: cutting its 7 characters off "Bearer abc" leaves
// exactly "abc".
const QString bearer = QStringLiteral("Bearer ");

bool isRetried(const RequestOptions& options)
{
    return options.extra.value(UpdateTokenInterceptor::retriedKey).toBool();
}

// The HTTP code wins; the status inside the server error is used when there is no HTTP code. With
// neither the result is empty, which compares unequal to 401.
std::optional<int> statusOf(const RemoteException& exception)
{
    if (exception.httpErrorCode()) {
        return exception.httpErrorCode();
    }
    return exception.serverError() ? exception.serverError()->generalServerStatusCode : std::nullopt;
}

HttpClientError carrying(const RequestOptions& options, const RemoteException& exception)
{
    return HttpClientError(HttpClientErrorType::unknown, options, std::nullopt, std::make_exception_ptr(exception));
}

}  // namespace

UpdateTokenInterceptor::UpdateTokenInterceptor(std::shared_ptr<AppPreferences> preferences,
                                               std::shared_ptr<RefreshTokenRepository> repository)
    : m_preferences(std::move(preferences)), m_repository(std::move(repository))
{
}

// Matching the end of the path accepts any base path, such as "/api/auth/login". For "/account"
// the method matters: a POST is public, but other methods on the same path need the token.
bool UpdateTokenInterceptor::_isPublicRequest(const RequestOptions& options)
{
    const QString path = options.uri().path();
    return path.endsWith(QLatin1String("/auth/login")) || path.endsWith(QLatin1String("/auth/reset_password"))
        || path.endsWith(QLatin1String("/auth/resend_verification"))
        || (options.method == QLatin1String("POST") && path.endsWith(QLatin1String("/account")));
}

// Gives nothing for a missing header or another scheme, but an empty text for a bare "Bearer ", so
// callers that need a real token must test for both.
std::optional<QString> UpdateTokenInterceptor::_accessTokenFrom(const RequestOptions& options)
{
    const auto header = options.header(authorization);
    if (!header || !header->startsWith(bearer)) {
        return std::nullopt;
    }
    return header->mid(bearer.size());
}

HttpClientError UpdateTokenInterceptor::_cancelled(const RequestOptions& options)
{
    return HttpClientError(HttpClientErrorType::cancel, options, std::nullopt, nullptr,
                           QStringLiteral("The access token changed"));
}

HttpClientError UpdateTokenInterceptor::_refreshFailed(const RequestOptions& options)
{
    return carrying(options, RemoteException::refreshTokenFailed);
}

QCoro::Task<InterceptorAction> UpdateTokenInterceptor::onRequest(RequestOptions& options)
{
    if (_isPublicRequest(options)) {
        co_return InterceptorAction::next();
    }
    const QString token = co_await m_preferences->_readAuthString();
    if (token.isEmpty()) {
        // With no stored token, a request that already carries the header belongs to a session
        // that has ended and is cancelled. One without it goes out without a token.
        co_return options.header(authorization) ? InterceptorAction::reject(_cancelled(options)) : InterceptorAction::next();
    }
    // A replay carries the token it was refreshed to. If the stored token differs by now, or the
    // header is missing, the replay is cancelled instead of being moved to another token.
    if (isRetried(options) && _accessTokenFrom(options) != token) {
        co_return InterceptorAction::reject(_cancelled(options));
    }
    if (m_failedToken == token) {
        co_return InterceptorAction::reject(_refreshFailed(options));
    }
    // The stored token is not the refused one, so the memory of the refusal is dropped and
    // requests flow again.
    m_failedToken.reset();
    options.setHeader(authorization, bearer + token);
    co_return InterceptorAction::next();
}

QCoro::Task<InterceptorAction> UpdateTokenInterceptor::onError(HttpClientError& error)
{
    // A reference into the error, used after several suspensions, so the caller must keep the
    // error alive until this task ends.
    const RequestOptions& failed = error.requestOptions();
    const bool unauthorized = error.response() && error.response()->statusCode == 401;
    if (!unauthorized || _isPublicRequest(failed)) {
        co_return InterceptorAction::next();
    }
    const std::optional<QString> old = _accessTokenFrom(failed);
    if (!old || old->isEmpty() || isRetried(failed)) {
        co_return InterceptorAction::next();  // a second 401 reaches the caller as it is
    }

    std::optional<Either<std::optional<QString>>> refreshed;
    // C++ allows no co_await in a catch handler, so the exception is kept here and dealt with
    // after the block.
    std::exception_ptr thrown;
    try {
        // The task is made in its own statement: GCC 12 destroys argument copies of a call
        // inside a co_await expression twice.
        QCoro::Task<Either<std::optional<QString>>> refresh = m_repository->refreshToken(*old);
        Either<std::optional<QString>> result = co_await std::move(refresh);
        refreshed.emplace(std::move(result));
    } catch (...) {
        thrown = std::current_exception();
    }

    // refreshed is empty only when something was thrown, so testing thrown first keeps the access
    // behind it valid.
    if (thrown || !refreshed->has_value()) {
        const bool remote = !thrown;
        const RemoteException reason = remote ? refreshed->error() : HttpErrorMapper::map(thrown);
        Log::e(QStringLiteral("Refresh threw (path=%1)").arg(failed.uri().path()), QStringLiteral("RefreshToken"),
               remote ? reason.toString() : describeError(thrown), StackTrace::current(), !remote);
        // Only a 401 from the refresh itself condemns the token. Other failures, such as a lost
        // connection, are passed on without being remembered, so a later 401 may try the refresh
        // again.
        if (statusOf(reason) == 401) {
            // The stored token may have changed while the refresh was waiting. It is read again so
            // that a refusal of the old token is not held against a newer one.
            const QString now = co_await m_preferences->_readAuthString();
            if (now == *old) {
                m_failedToken = *old;
                co_return InterceptorAction::reject(_refreshFailed(failed));
            }
            co_return InterceptorAction::reject(_cancelled(failed));
        }
        co_return InterceptorAction::reject(carrying(failed, reason));
    }

    const std::optional<QString>& fresh = refreshed->value();
    // A refresh that succeeds without a token is an invalid response only while the old token is
    // still stored; otherwise the request is cancelled as outdated.
    if (!fresh || fresh->isEmpty()) {
        const QString now = co_await m_preferences->_readAuthString();
        if (now == *old) {
            co_return InterceptorAction::reject(carrying(failed, RemoteException::invalidResponse));
        }
        co_return InterceptorAction::reject(_cancelled(failed));
    }

    // The client is held weakly and may be unset or gone; the original 401 then goes on to the
    // caller.
    const std::shared_ptr<HttpClient> client = m_httpClient.lock();
    if (!client) {
        co_return InterceptorAction::next();
    }
    // Works on a copy, so the failed request keeps its old header. For a refresh from "A" to "B"
    // the replay carries "Bearer B", and onRequest lets it pass only if the preferences already
    // hold "B". The repository must therefore have stored the new token before it returned.
    RequestOptions replay = failed;
    replay.setHeader(authorization, bearer + *fresh);
    replay.extra.insert(retriedKey, true);
    std::optional<HttpResponse> replied;
    std::optional<HttpClientError> replayFailure;
    try {
        HttpResponse response = co_await client->fetch(std::move(replay));
        replied.emplace(std::move(response));
    } catch (const HttpClientError& e) {
        replayFailure.emplace(e);
    }
    if (replayFailure) {
        co_return InterceptorAction::reject(std::move(*replayFailure));
    }
    // The replay's reply takes the place of the 401, so the first caller sees an ordinary
    // response.
    co_return InterceptorAction::resolve(std::move(*replied));
}

}  // namespace tavix
