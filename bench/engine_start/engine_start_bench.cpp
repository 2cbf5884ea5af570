// Starts TavixVPN and the bare Qt Quick window alternately, each as a new process, and times
// the way from the start to the first frame; then reads each one's resident memory once idle.
// Usage: bench_engine_start [runs per program, default 10] [idle ms before the memory reading, default 1500]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double startMs = -1;
    double rssMiB = -1;
};

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

Sample runOnce(const QString& program, const QProcessEnvironment& env, int idleMs)
{
    Sample sample;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    QEventLoop loop;
    QElapsedTimer clock;
    QByteArray errors;
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&]() {
        errors += process.readAllStandardError();
        if (sample.startMs < 0 && errors.contains("first frame")) {
            sample.startMs = clock.nsecsElapsed() / 1e6;
            QTimer::singleShot(idleMs, &loop, [&]() {
                sample.rssMiB = residentMiB(process.processId());
                loop.quit();
            });
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // a start that never draws
    clock.start();
    process.start();
    loop.exec();
    process.kill();
    process.waitForFinished(5000);
    if (sample.startMs < 0) {
        std::fprintf(stderr, "%s drew no frame:\n%s\n", qPrintable(program), errors.constData());
    }
    return sample;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int idleMs = argc > 2 ? std::max(0, atoi(argv[2])) : 1500;

    QTemporaryDir runtime;  // a private single-instance name, apart from a running TavixVPN
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltra.engine.info=true"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    const QString tavix = QStringLiteral(TAVIX_PROGRAM);
    const QString bare = QStringLiteral(BARE_PROGRAM);

    std::vector<double> tavixStart, bareStart, tavixRss, bareRss;
    runOnce(bare, env, 0);  // warms the file cache for both, as a user's second start would be
    runOnce(tavix, env, 0);
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so drift in the machine's load hits both alike.
        for (int k = 0; k < 2; ++k) {
            const bool tavixTurn = (i + k) % 2 == 0;
            const Sample s = runOnce(tavixTurn ? tavix : bare, env, idleMs);
            if (s.startMs < 0) {
                return 1;
            }
            (tavixTurn ? tavixStart : bareStart).push_back(s.startMs);
            (tavixTurn ? tavixRss : bareRss).push_back(s.rssMiB);
        }
    }
    const double ratio = median(tavixStart) / median(bareStart);
    std::printf("engine_start: %d runs each, platform %s\n", runs,
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("default"))));
    std::printf("  start to first frame (median): TavixVPN %.1f ms, bare Qt Quick window %.1f ms\n", median(tavixStart),
                median(bareStart));
    std::printf("  ratio %.2f (goal: at most 1.50) %s\n", ratio, ratio <= 1.5 ? "ok" : "OVER GOAL");
    std::printf("  resident memory once idle (median): TavixVPN %.1f MiB, bare Qt Quick window %.1f MiB, ratio %.2f\n",
                median(tavixRss), median(bareRss), median(tavixRss) / median(bareRss));
    return 0;
}
