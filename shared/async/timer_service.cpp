#include "shared/async/timer_service.h"

#include "shared/async/completion.h"
#include "shared/async/guarded_call.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tavix {

QCoro::Task<> TimerService::sleep(std::chrono::milliseconds delay)
{
    Completion<> done;
    const PendingWaits::Hold hold = m_waits.add(done);
    if (!done.isDone()) {
        singleShot(delay, [done]() mutable { done.complete(); }).release();
    }
    co_await done;
}

namespace {

// Qt timers take int milliseconds, so the wait runs against a deadline and the QTimer is armed
// again for what is left until it is due. A periodic timer's next deadline follows the last
// one; after a stall it restarts from now rather than firing to catch up.
class QtTimerControl final : public TimerHandle::Control {
public:
    QtTimerControl(QObject* parent, std::chrono::milliseconds interval, bool periodic, TimerService::Callback callback)
        : m_timer(new QTimer(parent)), m_periodic(periodic)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer,
                         [timer = m_timer.data(), interval, periodic, callback = std::move(callback),
                          deadline = QDeadlineTimer(interval, Qt::PreciseTimer)]() mutable {
                             if (!deadline.hasExpired()) {
                                 timer->start(QtTimerService::nextStep(deadline.remainingTimeAsDuration()));
                                 return;
                             }
                             if (periodic) {
                                 deadline += interval.count();
                                 if (deadline.hasExpired()) {
                                     deadline.setRemainingTime(interval, Qt::PreciseTimer);
                                 }
                                 timer->start(QtTimerService::nextStep(deadline.remainingTimeAsDuration()));
                             } else {
                                 timer->deleteLater();
                             }
                             callGuarded(callback, QStringLiteral("TimerService"));
                         });
        m_timer->start(QtTimerService::nextStep(interval));
    }

    void cancel() override
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }

    bool isActive() const override { return m_timer && m_timer->isActive(); }

    ~QtTimerControl() override
    {
        // A released single-shot timer deletes itself after firing; a periodic one must not leak.
        if (m_periodic) {
            cancel();
        }
    }

private:
    QPointer<QTimer> m_timer;
    bool m_periodic;
};

const QElapsedTimer& processTimer()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

}  // namespace

QtTimerService::QtTimerService() : m_timers(std::make_unique<QObject>()) {}

QtTimerService::~QtTimerService()
{
    endWaits();
}

QDateTime QtTimerService::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 QtTimerService::monotonicMs() const
{
    return processTimer().elapsed();
}

TimerHandle QtTimerService::singleShot(std::chrono::milliseconds delay, Callback callback)
{
    return TimerHandle(std::make_shared<QtTimerControl>(m_timers.get(), delay, false, std::move(callback)));
}

TimerHandle QtTimerService::periodic(std::chrono::milliseconds interval, Callback callback)
{
    return TimerHandle(std::make_shared<QtTimerControl>(m_timers.get(), interval, true, std::move(callback)));
}

std::chrono::milliseconds QtTimerService::nextStep(std::chrono::nanoseconds remaining)
{
    // Rounded up: a timer never fires before its time.
    const auto step = std::chrono::ceil<std::chrono::milliseconds>(remaining);
    return std::clamp(step, std::chrono::milliseconds(0), maxStep);
}

}  // namespace tavix
