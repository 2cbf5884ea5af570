#pragma once

#include "shared/async/clock.h"
#include "shared/async/pending_waits.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>

namespace tavix {

// Handle of a scheduled timer. Destroying the handle or calling cancel() stops the timer;
// release() lets a single-shot timer fire without anyone holding the handle.
class TimerHandle {
public:
    struct Control {
        virtual ~Control() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<Control> control) : m_control(std::move(control)) {}
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_control = std::move(other.m_control);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel()
    {
        if (m_control) {
            m_control->cancel();
            m_control.reset();
        }
    }
    void release() { m_control.reset(); }
    bool isActive() const { return m_control && m_control->isActive(); }

private:
    std::shared_ptr<Control> m_control;
};

// Timers on the event loop, measured on the service's clock. Production uses Qt timers;
// tests use FakeTimerService, whose virtual time only moves when the test advances it.
class TimerService : public Clock {
public:
    using Callback = std::function<void()>;

    virtual TimerHandle singleShot(std::chrono::milliseconds delay, Callback callback) = 0;
    virtual TimerHandle periodic(std::chrono::milliseconds interval, Callback callback) = 0;

    // Completes after the delay. The timer cannot be cancelled; callers that may be destroyed
    // meanwhile check their liveness after the await. Fails with WaitEnded when the service
    // ends first.
    QCoro::Task<> sleep(std::chrono::milliseconds delay);

    // Fails `wait` with WaitEnded if the service ends while the hold is kept and the wait is
    // still pending: for a wait that a timer of this service would have ended.
    template <typename T>
    [[nodiscard]] PendingWaits::Hold endsWithService(Completion<T> wait)
    {
        return m_waits.add(std::move(wait));
    }

    // Ends every pending sleep and held wait with WaitEnded, and every later one at once. The
    // owner of the session calls it before it tears the session down, so the waiting work
    // unwinds while what it belongs to is still there; a service being destroyed does it too.
    void endWaits() { m_waits.endAll(); }

protected:
    // Each implementation calls endWaits() first thing in its destructor, while it still works.
    PendingWaits m_waits;
};

// The production timer service over QTimer and the system clock. A callback that throws is
// logged and the event loop goes on.
class QtTimerService final : public TimerService {
public:
    QtTimerService();
    // Ends the pending waits and frees the timers that have not fired.
    ~QtTimerService() override;
    QtTimerService(const QtTimerService&) = delete;
    QtTimerService& operator=(const QtTimerService&) = delete;

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerHandle singleShot(std::chrono::milliseconds delay, Callback callback) override;
    TimerHandle periodic(std::chrono::milliseconds interval, Callback callback) override;

    // A QTimer is armed for at most this (its interval is an int); a longer wait, such as a
    // 30-day expiry, is armed again in steps until it is due.
    static constexpr std::chrono::milliseconds maxStep{std::numeric_limits<int>::max()};
    static std::chrono::milliseconds nextStep(std::chrono::nanoseconds remaining);

private:
    // Parent of every timer: a timer still armed when the service goes is freed with it.
    std::unique_ptr<QObject> m_timers;
};

}  // namespace tavix
