#pragma once

#include "shared/testing/support/fake_timer_service.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <functional>

namespace tavix::testing {

// Drives work that mixes virtual time (due timers fire) with file writes on worker threads
// (waited for, then their results delivered), until `done` holds or nothing moves any more.
inline bool settle(FakeTimerService& timers, const std::function<bool()>& done, int rounds = 100)
{
    for (int i = 0; i < rounds && !done(); ++i) {
        timers.flush();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    return done();
}

}  // namespace tavix::testing
