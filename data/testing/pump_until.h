#pragma once

#include "shared/testing/support/fake_timer_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace tavix::testing {

// Delivers real I/O events (waiting for them) and due zero-delay timers until `done` holds;
// virtual time moves only when a test moves it. The limit is a safety net for a broken test,
// not a delay of the system.
inline bool pumpUntil(FakeTimerService& timers, const std::function<bool()>& done, int limitMs = 30000)
{
    const QDeadlineTimer limit(limitMs);
    while (!done() && !limit.hasExpired()) {
        timers.flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return done();
}

}  // namespace tavix::testing
