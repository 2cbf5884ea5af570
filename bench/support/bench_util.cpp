/*
 * Gives the benchmarks a median, a process's resident memory read from Linux's /proc, and a wait
 * that keeps the event loop running.
 */
#include "bench/support/bench_util.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <algorithm>

namespace tavix::bench {

double median(std::vector<double> values)
{
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    // Four sorted values give mid 2, averaging indexes 1 and 2; three give mid 1.
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // The kernel reports kB: 204800 gives 200 MiB.
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

void runUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

}  // namespace tavix::bench
