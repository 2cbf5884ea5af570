/*
 * Turns the stages of one connection attempt into started and finished events with timing and
 * failure details. beginStage opens a stage and returns its start time, which goes back into
 * finishWithResult or finishWithError to compute the duration. Error details gathered during a
 * stage live in members that beginStage clears, so they must be set after it and before
 * finishWithResult reads them.
 */
#include "tavix_app/app/logic/vpn/vpn_connection_trace.h"

#include "shared/errors/format_error.h"
#include "shared/errors/timeout_error.h"
#include "shared/json/json_format_error.h"
#include "shared/log/diagnostic_stack_trace.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

namespace tavix {

namespace {

QString errorTypeOfKind(VpnErrorKind kind)
{
    switch (kind) {
    case VpnErrorKind::timeout:
        return QStringLiteral("TimeoutException");
    case VpnErrorKind::tlsHandshake:
        return QStringLiteral("HandshakeException");
    case VpnErrorKind::socket:
        return QStringLiteral("SocketException");
    case VpnErrorKind::httpProtocol:
        return QStringLiteral("HttpException");
    case VpnErrorKind::httpClient:
        return QStringLiteral("ClientException");
    case VpnErrorKind::platform:
        return QStringLiteral("PlatformException");
    case VpnErrorKind::format:
        return QStringLiteral("FormatException");
    case VpnErrorKind::argument:
        return QStringLiteral("ArgumentError");
    case VpnErrorKind::state:
        return QStringLiteral("StateError");
    // These two kinds have no type name of their own and share "other" with exceptions that
    // errorTypeOf does not recognize.
    case VpnErrorKind::grpc:
    case VpnErrorKind::process:
        break;
    }
    return QStringLiteral("other");
}

}  // namespace

// The bus and clock are kept as addresses, so both must outlive the trace.
VpnConnectionTrace::VpnConnectionTrace(qint64 attemptId, AppEventSink& bus, const Clock& clock, IsCancelled isCancelled)
    : m_attemptId(attemptId), m_bus(&bus), m_clock(&clock), m_isCancelled(std::move(isCancelled))
{
}

QString VpnConnectionTrace::errorTypeOf(std::exception_ptr error)
{
    try {
        // Rethrowing recovers the concrete type from the pointer. A null exception_ptr is
        // undefined behaviour here, so callers must pass a real exception.
        std::rethrow_exception(error);
    } catch (const VpnError& e) {
        return errorTypeOfKind(e.kind());
    } catch (const TimeoutError&) {
        return QStringLiteral("TimeoutException");
    } catch (const FormatError&) {
        return QStringLiteral("FormatException");
    } catch (const JsonFormatError&) {
        return QStringLiteral("FormatException");
    } catch (...) {
    }
    return QStringLiteral("other");
}

QCoro::Task<bool> VpnConnectionTrace::run(EngineStage stage, std::function<QCoro::Task<bool>()> action)
{
    const auto succeeded = [](const bool& value) { return std::optional<bool>(value); };
    co_return co_await run<bool>(connectionStageOf(stage), std::move(action), succeeded);
}

// Serves a stage that ends with a failed result instead of an exception: the type and formatted
// stack wait here until finishWithResult copies them into the event.
void VpnConnectionTrace::setCaughtError(std::exception_ptr error, const StackTrace& stack)
{
    m_errorType = errorTypeOf(error);
    m_stack = DiagnosticStackTrace::format(stack);
}

void VpnConnectionTrace::throwIfCancelled() const
{
    if (isCancelled()) {
        throw VpnAttemptCancelled();
    }
}

qint64 VpnConnectionTrace::beginStage(VpnConnectionStage stage)
{
    // Checked before anything changes, so a cancelled attempt throws without a started event and
    // without marking the stage as reached.
    throwIfCancelled();
    m_reached.insert(stage);
    m_remoteError.reset();
    m_errorType.reset();
    m_stack.reset();
    VpnAppEvent event(VpnEventType::stageStarted);
    event.attemptId = m_attemptId;
    event.stage = vpnConnectionStageCode(stage);
    emitEvent(std::move(event));
    // Read after the event is emitted, so time spent in the sink is not counted. A start of 1500
    // and a finish at 1840 give a durationMs of 340.
    return m_clock->monotonicMs();
}

void VpnConnectionTrace::finishWithError(VpnConnectionStage stage, qint64 started, std::exception_ptr error,
                                         const std::source_location& location)
{
    VpnAppEvent event(VpnEventType::stageFinished);
    event.attemptId = m_attemptId;
    event.durationMs = m_clock->monotonicMs() - started;
    event.stage = vpnConnectionStageCode(stage);
    event.result = QStringLiteral("error");
    event.errorType = errorTypeOf(error);
    // The stack is built from the location passed in, not from the place where the error was
    // thrown.
    event.stack = DiagnosticStackTrace::format(StackTrace::current(location));
    event.failed = true;
    emitEvent(std::move(event));
}

void VpnConnectionTrace::finishWithResult(VpnConnectionStage stage, qint64 started, bool succeeded,
                                          std::optional<QString> failureKind)
{
    VpnAppEvent event(VpnEventType::stageFinished);
    event.attemptId = m_attemptId;
    event.durationMs = m_clock->monotonicMs() - started;
    event.stage = vpnConnectionStageCode(stage);
    event.result = succeeded ? QStringLiteral("success") : QStringLiteral("failed");
    event.failed = !succeeded;
    if (!succeeded) {
        event.errorType = m_errorType;
        // The caller's failureKind wins, then the remote error's kind, and with neither the field
        // stays empty. The stack works the same way: a caught error's stack comes before the
        // remote one.
        event.errorKind = failureKind ? failureKind
                        : m_remoteError ? std::optional(remoteExceptionKindName(m_remoteError->kind()))
                                        : std::nullopt;
        event.stack = m_stack ? m_stack : m_remoteError ? m_remoteError->stack() : std::nullopt;
    }
    // Sits outside the failure branch, so a successful stage also carries the HTTP status when a
    // remote error was recorded during it.
    if (m_remoteError) {
        event.httpStatus = m_remoteError->httpErrorCode();
    }
    emitEvent(std::move(event));
}

void VpnConnectionTrace::emitEvent(VpnAppEvent event)
{
    m_bus->emitEvent(AppEvent::vpn(std::move(event)));
}

}  // namespace tavix
