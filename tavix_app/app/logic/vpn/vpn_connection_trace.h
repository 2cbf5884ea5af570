#pragma once

#include "domain/src/events/app_event_sink.h"
#include "shared/async/clock.h"
#include "shared/errors/remote_exception.h"
#include "shared/log/stack_trace.h"
#include "tavix_app/app/logic/vpn/engine_seams.h"
#include "tavix_app/app/logic/vpn/vpn_connection_stage.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <source_location>

namespace tavix {

// Ends an attempt that a disconnect overtook: no further stage runs.
class VpnAttemptCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "connection attempt cancelled by a disconnect"; }
};

// Times each stage of one connection attempt and emits its start and finish events, with the
// error classified. Between stages it checks whether a disconnect overtook the attempt.
class VpnConnectionTrace final : public EngineStageRunner {
public:
    using IsCancelled = std::function<bool()>;
    template <typename T>
    using IsSuccess = std::function<std::optional<bool>(const T&)>;
    template <typename T>
    using FailureKind = std::function<std::optional<QString>(const T&)>;

    VpnConnectionTrace(qint64 attemptId, AppEventSink& bus, const Clock& clock, IsCancelled isCancelled = {});

    // Runs one stage and gives the action's result; an error of the action passes on after the
    // finish event. Throws VpnAttemptCancelled before a stage, or after it, once cancelled.
    template <typename T>
    QCoro::Task<T> run(VpnConnectionStage stage, std::function<QCoro::Task<T>()> action, IsSuccess<T> isSuccess = {},
                       FailureKind<T> failureKind = {}, std::source_location location = std::source_location::current())
    {
        const qint64 started = beginStage(stage);
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result.emplace(co_await action());
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            finishWithError(stage, started, error, location);
            std::rethrow_exception(error);
        }
        const std::optional<bool> verdict = isSuccess ? isSuccess(*result) : std::nullopt;
        const bool succeeded = verdict.value_or(true);
        finishWithResult(stage, started, succeeded, succeeded || !failureKind ? std::nullopt : failureKind(*result));
        throwIfCancelled();
        co_return std::move(*result);
    }

    // The engine adapter's stages: false marks a stage that did not succeed.
    QCoro::Task<bool> run(EngineStage stage, std::function<QCoro::Task<bool>()> action) override;

    // The failure of a service call inside the current stage.
    void setRemoteError(const RemoteException& error) { m_remoteError = error; }
    // An error that the current stage handled itself.
    void setCaughtError(std::exception_ptr error, const StackTrace& stack);

    qint64 attemptId() const { return m_attemptId; }
    // Whether the stage has begun in this attempt.
    bool reached(VpnConnectionStage stage) const { return m_reached.contains(stage); }
    bool isCancelled() const { return m_isCancelled && m_isCancelled(); }

    // The error-type text of a thrown error.
    static QString errorTypeOf(std::exception_ptr error);

private:
    qint64 beginStage(VpnConnectionStage stage);
    void finishWithError(VpnConnectionStage stage, qint64 started, std::exception_ptr error,
                         const std::source_location& location);
    void finishWithResult(VpnConnectionStage stage, qint64 started, bool succeeded, std::optional<QString> failureKind);
    void throwIfCancelled() const;
    void emitEvent(VpnAppEvent event);

    qint64 m_attemptId;
    AppEventSink* m_bus;
    const Clock* m_clock;
    IsCancelled m_isCancelled;
    std::set<VpnConnectionStage> m_reached;
    std::optional<RemoteException> m_remoteError;
    std::optional<QString> m_errorType;
    std::optional<QString> m_stack;
};

}  // namespace tavix
