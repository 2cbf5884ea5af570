/*
 * Keeps virtual time as a count of milliseconds that moves when a test advances it. Pending timers
 * sit in a map sorted by due time and sequence number, and advancing takes them from the front,
 * setting the clock to each one's due time before its callback runs. The queue and the caller's
 * handle share one timer record, which is how a cancel reaches the queue.
 */
#include "fake_timer_service.h"

#include <QCoreApplication>

#include <algorithm>

namespace tavix::testing {

// The owner is a plain pointer that the service's destructor clears, so a handle that outlives the
// service can still be cancelled.
struct FakeTimerService::Timer final : TimerHandle::Control {
    FakeTimerService* owner = nullptr;
    Callback callback;
    qint64 interval = 0;
    bool periodic = false;
    bool active = true;
    Key key{};

    void cancel() override
    {
        if (active && owner) {
            owner->m_queue.erase(key);
        }
        active = false;
    }
    bool isActive() const override { return active; }
};

FakeTimerService::FakeTimerService(QDateTime start) : m_wallStart(std::move(start)) {}

FakeTimerService::~FakeTimerService()
{
    // Waits end before the loop starts, because a timer cancelled during the loop would erase from
    // the map being walked.
    endWaits();
    for (auto& entry : m_queue) {
        entry.second->owner = nullptr;
        entry.second->active = false;
    }
}

QDateTime FakeTimerService::now() const
{
    return m_wallStart.addMSecs(m_elapsed + m_wallOffset);
}

void FakeTimerService::schedule(const std::shared_ptr<Timer>& timer, qint64 due)
{
    // The sequence breaks ties and keeps keys unique: two timers due at 10 get {10, 1} and {10,
    // 2}.
    timer->key = {due, ++m_sequence};
    m_queue.emplace(timer->key, timer);
}

TimerHandle FakeTimerService::singleShot(std::chrono::milliseconds delay, Callback callback)
{
    auto timer = std::make_shared<Timer>();
    timer->owner = this;
    timer->callback = std::move(callback);
    schedule(timer, m_elapsed + std::max<qint64>(0, delay.count()));
    return TimerHandle(timer);
}

TimerHandle FakeTimerService::periodic(std::chrono::milliseconds interval, Callback callback)
{
    auto timer = std::make_shared<Timer>();
    timer->owner = this;
    timer->callback = std::move(callback);
    timer->periodic = true;
    // At least 1 ms, or advance() would requeue the timer at the same instant for ever.
    timer->interval = std::max<qint64>(1, interval.count());
    schedule(timer, m_elapsed + timer->interval);
    return TimerHandle(timer);
}

void FakeTimerService::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_elapsed + by.count();
    // Queued work runs first, since it may arm timers that fall due within this step.
    QCoreApplication::processEvents();
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        auto timer = m_queue.begin()->second;
        m_queue.erase(m_queue.begin());
        m_elapsed = std::max(m_elapsed, timer->key.first);
        if (timer->periodic) {
            // Requeued under a new key before the callback, so a cancel from inside it removes the
            // next tick.
            schedule(timer, m_elapsed + timer->interval);
        } else {
            timer->active = false;
        }
        auto callback = timer->callback;  // the callback may cancel its own timer
        callback();
        QCoreApplication::processEvents();
    }
    m_elapsed = target;
}

void FakeTimerService::setWallClock(QDateTime now)
{
    // With 1500 ms elapsed, a jump to one second after the start gives 1000 - 1500 = -500, and
    // now() adds the 1500 back.
    m_wallOffset = m_wallStart.msecsTo(now) - m_elapsed;
}

int FakeTimerService::activeTimers() const
{
    return static_cast<int>(m_queue.size());
}

std::optional<std::chrono::milliseconds> FakeTimerService::nextDueIn() const
{
    if (m_queue.empty()) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(std::max<qint64>(0, m_queue.begin()->first.first - m_elapsed));
}

}  // namespace tavix::testing
