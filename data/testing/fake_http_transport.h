#pragma once

#include "data/src/repositories/source/remote/client/base/http_transport.h"

#include "shared/async/timer_service.h"

#include <QJsonValue>

#include <chrono>
#include <functional>
#include <optional>

namespace tavix::testing {

// One scripted exchange: after `connectDelay` the request counts as sent, after `replyDelay`
// more the reply (or the failure) arrives. `hang` never answers.
struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds connectDelay{0};
    std::chrono::milliseconds replyDelay{0};
    std::optional<TransportFailure> failure;
    bool hang = false;
    bool hangBeforeSent = false;

    static ScriptedReply json(int status, const QJsonValue& body);
    static ScriptedReply raw(int status, QByteArray body, QByteArray contentType = "application/json");
    static ScriptedReply text(int status, QByteArray body) { return raw(status, std::move(body), "text/plain"); }
    static ScriptedReply empty(int status) { return raw(status, {}, {}); }
    static ScriptedReply failing(HttpClientErrorType type, std::exception_ptr cause = nullptr);

    ScriptedReply& after(std::chrono::milliseconds delay)
    {
        replyDelay = delay;
        return *this;
    }
};

// A transport whose replies come from a handler, delivered on a (fake) timer service.
class FakeHttpTransport final : public HttpTransport {
public:
    using Handler = std::function<ScriptedReply(const RequestOptions&)>;

    explicit FakeHttpTransport(TimerService& timers);

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Requests as they reached the network, in order.
    const QList<RequestOptions>& requests() const { return m_requests; }
    int countOf(const QString& pathSuffix) const;
    int aborted() const { return *m_aborted; }

    std::unique_ptr<TransportCall> start(const RequestOptions& options, TransportEvents events) override;

private:
    TimerService& m_timers;
    Handler m_handler;
    QList<RequestOptions> m_requests;
    std::shared_ptr<int> m_aborted = std::make_shared<int>(0);
};

}  // namespace tavix::testing
