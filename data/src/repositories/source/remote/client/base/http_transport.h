#pragma once

#include "data/src/repositories/source/remote/client/base/http_client_error_type.h"
#include "data/src/repositories/source/remote/client/base/request_options.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace tavix {

// What came back over the wire, before decoding and status checks.
struct TransportReply {
    std::optional<int> status;
    QString statusMessage;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QUrl finalUrl;
};

// The exchange failed before a reply: category and cause as the client reports them.
struct TransportFailure {
    HttpClientErrorType type = HttpClientErrorType::unknown;
    std::exception_ptr cause;
    QString message;
};

using TransportOutcome = std::variant<TransportReply, TransportFailure>;

// Progress of one exchange. The transport calls these on the event loop, never from inside
// start(), and never after the call object was destroyed (closing the transport ends the calls
// in flight at once).
struct TransportEvents {
    std::function<void()> uploadStarted;  // the first body bytes left
    std::function<void()> requestSent;    // the whole request left: the connect phase is over
    std::function<void()> dataReceived;   // reply bytes arrived
    std::function<void(TransportOutcome)> finished;
};

// One exchange in flight; destroying it aborts it silently.
class TransportCall {
public:
    virtual ~TransportCall() = default;
};

// The network step under the interceptor chain; replaceable so tests can script replies.
// Time-outs and cancellation belong to the HTTP client, not to the transport.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // No call once the transport is closed.
    virtual std::unique_ptr<TransportCall> start(const RequestOptions& options, TransportEvents events) = 0;
    // Ends the calls in flight as cancelled and starts none from now on, whoever still holds the
    // transport: what it keeps of the network goes while the program can still let it go.
    virtual void close() {}
};

}  // namespace tavix
