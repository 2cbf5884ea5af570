#pragma once

#include "shared/async/timer_service.h"

#include <QTimeZone>

#include <map>
#include <optional>
#include <memory>

namespace tavix::testing {

// Timers in virtual time. Time moves only through advance()/advanceTo(); due timers fire in
// order of due time (then of scheduling), with queued Qt events processed between them.
class FakeTimerService final : public TimerService {
public:
    explicit FakeTimerService(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    ~FakeTimerService() override;
    FakeTimerService(const FakeTimerService&) = delete;
    FakeTimerService& operator=(const FakeTimerService&) = delete;

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_elapsed; }
    TimerHandle singleShot(std::chrono::milliseconds delay, Callback callback) override;
    TimerHandle periodic(std::chrono::milliseconds interval, Callback callback) override;

    void advance(std::chrono::milliseconds by);
    // Fires only what is due now (zero-delay timers), then processes queued events.
    void flush() { advance(std::chrono::milliseconds(0)); }
    // Jumps the wall clock without firing anything (the monotonic scale stays).
    void setWallClock(QDateTime now);

    int activeTimers() const;
    // Virtual time until the earliest active timer is due; none when no timer is active.
    std::optional<std::chrono::milliseconds> nextDueIn() const;

private:
    struct Timer;
    using Key = std::pair<qint64, quint64>;  // due time, sequence

    void schedule(const std::shared_ptr<Timer>& timer, qint64 due);

    QDateTime m_wallStart;
    qint64 m_wallOffset = 0;
    qint64 m_elapsed = 0;
    quint64 m_sequence = 0;
    std::map<Key, std::shared_ptr<Timer>> m_queue;
};

}  // namespace tavix::testing
