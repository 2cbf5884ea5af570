#pragma once

#include <QDateTime>
#include <chrono>

namespace tavix {

// Wall time and a monotonic stopwatch. Nothing in the system reads the system clock directly;
// tests give a fake with virtual time.
class Clock {
public:
    virtual ~Clock() = default;

    // Current wall time in UTC.
    virtual QDateTime now() const = 0;

    // Milliseconds on a monotonic scale with an arbitrary origin; for measuring durations.
    virtual qint64 monotonicMs() const = 0;

    QDateTime nowLocal() const { return now().toLocalTime(); }
};

// A running measurement on a clock's monotonic scale.
class Stopwatch {
public:
    explicit Stopwatch(const Clock& clock) : m_clock(&clock), m_start(clock.monotonicMs()) {}
    qint64 elapsedMs() const { return m_clock->monotonicMs() - m_start; }
    void restart() { m_start = m_clock->monotonicMs(); }

private:
    const Clock* m_clock;
    qint64 m_start;
};

}  // namespace tavix
