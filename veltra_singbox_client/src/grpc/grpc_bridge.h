#pragma once

#include "shared/async/completion.h"
#include "shared/async/timer_service.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"
#include "veltra_singbox_client/src/link/stream_control.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <grpcpp/grpcpp.h>
#include <grpcpp/support/client_callback.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tavix {

// Hands gRPC completions, which arrive on gRPC's own threads, to the thread that created the
// bridge (the event loop), and turns them into awaitable results there. Deadlines run on the
// TimerService: when one passes the call is cancelled and fails with DEADLINE_EXCEEDED.
class GrpcBridge {
public:
    explicit GrpcBridge(TimerService& timers);
    GrpcBridge(const GrpcBridge&) = delete;
    GrpcBridge& operator=(const GrpcBridge&) = delete;

    TimerService& timers() const { return *m_timers; }

    // The receiver of posted work. Callers keep it alive until their call has ended; it is
    // deleted on its own thread once the last holder lets go.
    const std::shared_ptr<QObject>& context() const { return m_context; }

    // Runs `work` on the bridge's thread, which also lets go of `work` and all it holds; `context`
    // is a bridge's context(). Safe from any thread.
    static void post(const std::shared_ptr<QObject>& context, std::function<void()> work);

    static GrpcError toError(const grpc::Status& status, bool deadlinePassed);

    // Where a failure escaping posted work is reported (message, error text); the log by default.
    static void setFailureReport(std::function<void(const QString&, const QString&)> report);

private:
    TimerService* m_timers;
    std::shared_ptr<QObject> m_context;
};

// One unary call. `start` issues it through the stub's callback interface, for example
// [&](auto* ctx, auto* req, auto* resp, auto done) { stub->async()->GetDaemonInfo(ctx, req, resp, std::move(done)); }.
// The request, response and context live until gRPC has called back.
template <typename Request, typename Response>
using UnaryStart =
    std::function<void(grpc::ClientContext*, const Request*, Response*, std::function<void(grpc::Status)>)>;

namespace detail {

template <typename Request, typename Response>
struct UnaryCallState {
    grpc::ClientContext context;
    Request request;
    Response response;
    Completion<Response> completion;
    TimerHandle deadlineTimer;
    bool deadlinePassed = false;
    UnaryStart<Request, Response> start;  // keeps the stub (and its channel) alive for the call
};

}  // namespace detail

template <typename Request, typename Response>
QCoro::Task<Response> unaryCall(GrpcBridge& bridge, Request request, UnaryStart<Request, Response> start,
                                std::optional<std::chrono::milliseconds> deadline = std::nullopt)
{
    using State = detail::UnaryCallState<Request, Response>;
    auto state = std::make_shared<State>();
    state->request = std::move(request);
    if (deadline) {
        std::weak_ptr<State> weak = state;
        state->deadlineTimer = bridge.timers().singleShot(*deadline, [weak] {
            if (auto s = weak.lock()) {
                s->deadlinePassed = true;
                s->context.TryCancel();
            }
        });
    }
    std::shared_ptr<QObject> context = bridge.context();
    state->start = std::move(start);
    // The completion hands its hold on the call over to the event loop, so the stub and its channel
    // are let go there: a channel torn down on one of gRPC's own threads upsets gRPC.
    state->start(&state->context, &state->request, &state->response, [state, context](grpc::Status status) mutable {
        GrpcBridge::post(context, [state = std::move(state), status = std::move(status)] {
            state->deadlineTimer.cancel();
            if (status.ok()) {
                state->completion.complete(std::move(state->response));
            } else {
                state->completion.fail(std::make_exception_ptr(GrpcBridge::toError(status, state->deadlinePassed)));
            }
        });
    });
    Completion<Response> completion = state->completion;
    co_return co_await completion;
}

template <typename Request, typename Response>
using StreamStart = std::function<void(grpc::ClientContext*, const Request*, grpc::ClientReadReactor<Response>*)>;

namespace detail {

// The stream's client context, which gRPC's thread deletes when the call is done; the event
// loop cancels through this guard so it never touches a deleted context.
struct StreamContextGuard {
    std::mutex mutex;
    grpc::ClientContext* context = nullptr;

    void tryCancel()
    {
        std::lock_guard lock(mutex);
        if (context != nullptr) {
            context->TryCancel();
        }
    }
    void release()
    {
        std::lock_guard lock(mutex);
        context = nullptr;
    }
};

// Event-loop side of a stream: only touched on the bridge's thread.
template <typename Response>
struct StreamSink final : StreamControl {
    StreamHandlers<Response> handlers;
    std::shared_ptr<StreamContextGuard> guard = std::make_shared<StreamContextGuard>();
    bool closed = false;
    bool deadlinePassed = false;
    TimerHandle deadlineTimer;

    void cancel() override
    {
        closed = true;
        deadlineTimer.cancel();
        guard->tryCancel();
    }
};

template <typename Request, typename Response>
class StreamReactor final : public grpc::ClientReadReactor<Response> {
public:
    StreamReactor(std::shared_ptr<QObject> context, std::shared_ptr<StreamSink<Response>> sink, Request request,
                  StreamStart<Request, Response> start)
        : m_context(std::move(context)), m_sink(std::move(sink)), m_request(std::move(request)), m_start(std::move(start))
    {
    }

    grpc::ClientContext* clientContext() { return &m_clientContext; }

    void begin()
    {
        m_start(&m_clientContext, &m_request, this);
        this->StartRead(&m_response);
        this->StartCall();
    }

    void OnReadDone(bool ok) override
    {
        if (!ok) {
            return;  // OnDone follows with the final status
        }
        GrpcBridge::post(m_context, [sink = m_sink, message = m_response] {
            if (!sink->closed) {
                sink->handlers.onMessage(message);
            }
        });
        this->StartRead(&m_response);
    }

    void OnDone(const grpc::Status& status) override
    {
        m_sink->guard->release();
        // The reactor's client context holds the channel just as the stub does, so both go on the
        // event loop: a channel let go last on one of gRPC's callback threads shuts down the queue
        // that very thread is serving, and the process aborts. Posting is the last thing done here.
        std::shared_ptr<QObject> context = m_context;
        std::shared_ptr<StreamReactor> self(this);
        GrpcBridge::post(context, [self = std::move(self), status] {
            auto& sink = *self->m_sink;
            sink.deadlineTimer.cancel();
            if (sink.closed) {
                return;
            }
            sink.closed = true;
            if (status.ok()) {
                sink.handlers.onEnd(std::nullopt);
            } else {
                sink.handlers.onEnd(GrpcBridge::toError(status, sink.deadlinePassed));
            }
        });
    }

private:
    std::shared_ptr<QObject> m_context;
    std::shared_ptr<StreamSink<Response>> m_sink;
    grpc::ClientContext m_clientContext;
    Request m_request;
    Response m_response;
    StreamStart<Request, Response> m_start;  // keeps the stub (and its channel) alive for the call
};

}  // namespace detail

// Opens a server stream; its messages and its end reach the handlers on the bridge's thread,
// in order. With a deadline the whole call is cancelled when it passes.
template <typename Request, typename Response>
std::shared_ptr<StreamControl> openStream(GrpcBridge& bridge, Request request, StreamStart<Request, Response> start,
                                          StreamHandlers<Response> handlers,
                                          std::optional<std::chrono::milliseconds> deadline = std::nullopt)
{
    auto sink = std::make_shared<detail::StreamSink<Response>>();
    sink->handlers = std::move(handlers);
    auto* reactor = new detail::StreamReactor<Request, Response>(bridge.context(), sink, std::move(request),
                                                                 std::move(start));
    sink->guard->context = reactor->clientContext();
    if (deadline) {
        std::weak_ptr<detail::StreamSink<Response>> weak = sink;
        sink->deadlineTimer = bridge.timers().singleShot(*deadline, [weak] {
            if (auto s = weak.lock(); s && !s->closed) {
                s->deadlinePassed = true;
                s->guard->tryCancel();
            }
        });
    }
    reactor->begin();
    return sink;
}

}  // namespace tavix
