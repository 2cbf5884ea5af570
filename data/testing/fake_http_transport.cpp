/*
 * Plays scripted HTTP exchanges on a timer service instead of a network. start() records the
 * request, asks the handler for a script and returns a FakeCall, whose timers raise the transport
 * events in the order sent, data received, finished. Calls and transport share one abort counter,
 * raised when a call is destroyed before it finished.
 */
#include "data/testing/fake_http_transport.h"

#include "shared/json/json_writer.h"

#include <QJsonObject>

namespace tavix::testing {

ScriptedReply ScriptedReply::json(int status, const QJsonValue& body)
{
    return raw(status, OrderedJson(body).toJson());
}

ScriptedReply ScriptedReply::raw(int status, QByteArray body, QByteArray contentType)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

ScriptedReply ScriptedReply::failing(HttpClientErrorType type, std::exception_ptr cause)
{
    ScriptedReply reply;
    reply.failure = TransportFailure{type, std::move(cause), QStringLiteral("scripted failure")};
    return reply;
}

FakeHttpTransport::FakeHttpTransport(TimerService& timers) : m_timers(timers) {}

int FakeHttpTransport::countOf(const QString& pathSuffix) const
{
    int count = 0;
    // Only the path is compared, so "/login" counts a request for "/api/login?x=1" as well.
    for (const auto& request : m_requests) {
        count += request.uri().path().endsWith(pathSuffix) ? 1 : 0;
    }
    return count;
}

namespace {

class FakeCall final : public TransportCall {
public:
    FakeCall(TimerService& timers, ScriptedReply script, TransportEvents events, QUrl url, std::shared_ptr<int> aborted)
        : m_events(std::move(events)), m_aborted(std::move(aborted))
    {
        // No timer is started, so the call raises no event at all and counts as aborted once it is
        // destroyed.
        if (script.hangBeforeSent) {
            return;
        }
        TimerService* service = &timers;
        // The delays add up: with a connectDelay of 10 ms and a replyDelay of 20 ms, the request
        // is sent at 10 ms and finishes at 30 ms. The second timer starts only inside the first
        // callback, so the timer service must still exist then.
        m_timer = timers.singleShot(script.connectDelay, [this, service, script = std::move(script), url]() mutable {
            m_events.requestSent();
            if (script.hang) {
                return;
            }
            m_timer = service->singleShot(script.replyDelay, [this, script = std::move(script), url]() {
                // Set before `finished` runs, because that callback may destroy the call and the
                // destructor would then count a completed exchange as aborted.
                m_done = true;
                const auto finished = m_events.finished;  // the call may be destroyed inside
                if (script.failure) {
                    finished(*script.failure);
                    return;
                }
                m_events.dataReceived();
                TransportReply reply;
                reply.status = script.status;
                reply.body = script.body;
                reply.headers = script.headers;
                // An empty content type, as ScriptedReply::empty() sets it, sends no such header.
                if (!script.contentType.isEmpty()) {
                    reply.headers.append({"Content-Type", script.contentType});
                }
                reply.finalUrl = url;
                finished(std::move(reply));
            });
        });
    }

    ~FakeCall() override
    {
        if (!m_done) {
            ++*m_aborted;
        }
    }

private:
    TransportEvents m_events;
    // Shared ownership keeps the counter alive for a call that outlives its transport.
    std::shared_ptr<int> m_aborted;
    TimerHandle m_timer;
    bool m_done = false;
};

}  // namespace

std::unique_ptr<TransportCall> FakeHttpTransport::start(const RequestOptions& options, TransportEvents events)
{
    // Recorded before the handler runs, so a handler that looks at requests() already finds the
    // current one there.
    m_requests.append(options);
    ScriptedReply script = m_handler ? m_handler(options) : ScriptedReply::json(200, QJsonObject{});
    return std::make_unique<FakeCall>(m_timers, std::move(script), std::move(events), options.uri(), m_aborted);
}

}  // namespace tavix::testing
