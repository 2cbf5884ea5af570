/*
 * Sends log calls to standard error and LogBuffer, and errors also to a reporter hook. The level
 * methods check the enabled switch and pass on to write, which prints first and then buffers.
 * Log::e reports separately from that: with a hook installed it calls it at once, otherwise the
 * error waits in the shared LogState until onError takes the queue.
 */
#include "shared/log/log.h"

#include "shared/async/clock.h"
#include "shared/log/log_buffer.h"

#include <QStringList>

#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>

namespace tavix {

namespace {

struct PendingError {
    QString errorObject;
    std::optional<StackTrace> stackTrace;
    QString reason;
    bool fatal = false;
};

// Shared by all threads. The switch and the clock are atomics, so ordinary log calls never take
// the mutex.
struct LogState {
    std::atomic<bool> enabled{true};
    std::atomic<std::shared_ptr<const Clock>> clock;
    std::mutex mutex;  // guards hook and pending
    Log::ErrorHook hook;
    std::deque<PendingError> pending;
};

LogState& state()
{
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState s;
    return s;
}

// Until the composition root hands over the process clock, entries carry the system's time:
// the log works before anything else exists.
QDateTime localNow()
{
    // The local shared_ptr keeps the clock alive during the call even if setClock replaces it
    // meanwhile.
    const std::shared_ptr<const Clock> clock = state().clock.load();
    return clock ? clock->nowLocal() : QDateTime::currentDateTime();
}

// The console printer: the level and "[name] message" on standard error.
void print(LogLevel level, const QString& line, const std::optional<QString>& errorObject)
{
    static std::mutex printMutex;
    QByteArray text = logLevelName(level).toUtf8() + ' ' + line.toUtf8();
    if (errorObject) {
        text += " | " + errorObject->toUtf8();
    }
    // The text is assembled before locking; the lock covers only the output, so lines from
    // different threads don't mix.
    std::lock_guard lock(printMutex);
    std::fprintf(stderr, "%s\n", text.constData());
}

QString prefix(const std::optional<QString>& name)
{
    return name && !name->isEmpty() ? QLatin1Char('[') + *name + QStringLiteral("] ") : QString();
}

void callHook(const Log::ErrorHook& hook, const PendingError& error)
{
    try {
        hook(error.errorObject, error.stackTrace, error.reason, error.fatal);
    } catch (...) {
        // The logger never fails for its reporter's sake.
    }
}

}  // namespace

void Log::write(LogLevel level, const QString& message, const std::optional<QString>& name,
                const std::optional<QString>& errorObject, const std::optional<StackTrace>& stackTrace)
{
    print(level, prefix(name) + message, errorObject);
    // The buffered message has no prefix, since the entry carries the name separately and
    // formatted() adds it.
    LogBuffer::instance().add(LogEntry{localNow(), level, message, errorObject, stackTrace, name});
}

void Log::d(const QString& message, const std::optional<QString>& name)
{
    if (!enabled()) {
        return;
    }
    write(LogLevel::debug, message, name, std::nullopt, std::nullopt);
}

void Log::i(const QString& message, const QString& name)
{
    if (!enabled()) {
        return;
    }
    write(LogLevel::info, message, name, std::nullopt, std::nullopt);
}

void Log::w(const QString& message)
{
    if (!enabled()) {
        return;
    }
    write(LogLevel::warning, message, QStringLiteral("Connectivity"), std::nullopt, std::nullopt);
}

void Log::e(const QString& message, const QString& name, const std::optional<QString>& errorObject,
            const std::optional<StackTrace>& stackTrace, bool reportToErrorTracker)
{
    if (enabled()) {
        write(LogLevel::error, message, name, errorObject, stackTrace);
    }
    // Reached with logging switched off as well: the switch silences output, not error reports.
    if (!reportToErrorTracker) {
        return;
    }
    QStringList reasonParts;
    if (!name.isEmpty()) {
        reasonParts << QLatin1Char('[') + name + QLatin1Char(']');
    }
    reasonParts << message;
    // Without an error object the message takes its place. Name "Sync" and message "timed out"
    // give the reason "[Sync] timed out".
    PendingError error{errorObject.value_or(message), stackTrace, reasonParts.join(QLatin1Char(' ')), false};

    auto& s = state();
    ErrorHook hook;
    {
        std::lock_guard lock(s.mutex);
        if (!s.hook) {
            s.pending.push_back(std::move(error));
            while (static_cast<int>(s.pending.size()) > maxPendingErrors) {
                s.pending.pop_front();
            }
            return;
        }
        // Copied so that the call happens after the mutex is released; a hook that calls back into
        // Log would otherwise lock it twice.
        hook = s.hook;
    }
    callHook(hook, error);
}

void Log::onError(ErrorHook hook)
{
    auto& s = state();
    std::deque<PendingError> queued;
    {
        std::lock_guard lock(s.mutex);
        s.hook = hook;
        // Taking the queue under the same lock that sets the hook means each error is either
        // queued here or sent directly, never both.
        queued.swap(s.pending);
    }
    for (const auto& error : queued) {
        callHook(hook, error);
    }
}

bool Log::enabled()
{
    return state().enabled.load();
}

void Log::setEnabled(bool enabled)
{
    state().enabled.store(enabled);
}

void Log::setClock(std::shared_ptr<const Clock> clock)
{
    state().clock.store(std::move(clock));
}

int Log::pendingErrorCount()
{
    std::lock_guard lock(state().mutex);
    return static_cast<int>(state().pending.size());
}

// Entries already in LogBuffer stay there.
void Log::resetForTesting()
{
    auto& s = state();
    s.enabled.store(true);
    s.clock.store(nullptr);
    std::lock_guard lock(s.mutex);
    s.hook = nullptr;
    s.pending.clear();
}

}  // namespace tavix
