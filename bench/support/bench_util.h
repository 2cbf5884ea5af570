#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace tavix::bench {

// The middle value (the mean of the two middle ones for an even count); -1 for none.
double median(std::vector<double> values);

// The resident memory of a process (VmRSS) in MiB; -1 when it cannot be read.
double residentMiB(qint64 pid);

// Runs the event loop until the condition holds.
void runUntil(const std::function<bool()>& done);

template <typename F>
double timedMs(F&& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace tavix::bench
