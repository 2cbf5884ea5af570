// Appending log entries to LogBuffer (as Log does with the switch on), against a plain mutex-guarded deque of the
// same capacity, in one run. Prints the ratio of the two mean times per append.
#include "shared/log/log.h"
#include "shared/log/log_buffer.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

struct PlainEntry {
    QDateTime time;
    QString message;
    QString name;
};

void BM_LogToBuffer(benchmark::State& state)
{
    tavix::Log::setEnabled(true);
    const QString message = QStringLiteral("Connection stage finished");
    const QString name = QStringLiteral("VpnConnectionService");
    const QDateTime time = QDateTime::currentDateTime();
    for (auto _ : state) {
        tavix::LogBuffer::instance().add(tavix::LogEntry{time, tavix::LogLevel::info, message, std::nullopt, std::nullopt, name});
    }
}

void BM_PlainDeque(benchmark::State& state)
{
    std::mutex mutex;
    std::deque<PlainEntry> entries;
    const QString message = QStringLiteral("Connection stage finished");
    const QString name = QStringLiteral("VpnConnectionService");
    const QDateTime time = QDateTime::currentDateTime();
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        entries.push_back(PlainEntry{time, message, name});
        while (entries.size() > 1000) {
            entries.pop_front();
        }
    }
    benchmark::DoNotOptimize(entries);
}

BENCHMARK(BM_LogToBuffer);
BENCHMARK(BM_PlainDeque);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            const double ns = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("LogToBuffer") != std::string::npos) {
                m_buffer = ns;
            } else if (run.benchmark_name().find("PlainDeque") != std::string::npos) {
                m_plain = ns;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_plain > 0) {
            std::printf("RESULT log_buffer_append ratio=%.2f (LogBuffer %.0f ns vs plain deque %.0f ns per append)\n",
                        m_buffer / m_plain, m_buffer, m_plain);
        }
    }

private:
    double m_buffer = 0;
    double m_plain = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
