#include "shared/async/timer_service.h"

#include "shared/async/completion.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace tavix {

QCoro::Task<> TimerService::sleep(std::chrono::milliseconds delay)
{
    Completion<> done;
    singleShot(delay, [done]() mutable { done.complete(); }).release();
    co_await done;
}

namespace {

class QtTimerControl final : public TimerHandle::Control {
public:
    QtTimerControl(std::chrono::milliseconds interval, bool single, TimerService::Callback callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(single);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(interval);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [timer = m_timer, single, callback = std::move(callback)]() {
            if (single) {
                timer->deleteLater();
            }
            callback();
        });
        m_timer->start();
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
        if (m_timer && !m_timer->isSingleShot()) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }

private:
    QPointer<QTimer> m_timer;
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
    return TimerHandle(std::make_shared<QtTimerControl>(delay, true, std::move(callback)));
}

TimerHandle QtTimerService::periodic(std::chrono::milliseconds interval, Callback callback)
{
    return TimerHandle(std::make_shared<QtTimerControl>(interval, false, std::move(callback)));
}

}  // namespace tavix
