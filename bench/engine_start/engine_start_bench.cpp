// Starts TavixVPN and the bare Qt Quick window alternately, each as a new process, and times
// the way from the start to the first frame on screen (for TavixVPN the first frame of "/splash",
// after its whole start-up against the stand-in service and daemon, in a profile seeded by one
// warm-up run); then reads each one's resident memory once idle.
// Usage: bench_engine_start [runs per program, default 10] [idle ms before the memory reading, default 1500]
// (options of other benchmarks, starting with '-', are ignored: scripts/bench passes its arguments to all)
#include "bench/support/bench_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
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

// The stand-in service on free ports with its demo data, until its "ready" line.
struct StandinService {
    QTemporaryDir dir;
    QProcess process;
    QString apiBase;
    QString caPath;

    bool start()
    {
        process.start(QStringLiteral(STANDIN_PROGRAM), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
                                                        dir.path(), QStringLiteral("--seed"), QStringLiteral("demo")});
        QByteArray text;
        while (!text.contains("ready\n") && process.waitForReadyRead(30000)) {
            text += process.readAllStandardOutput();
        }
        const auto base = QRegularExpression(QStringLiteral("base: (https://\\S+)")).match(QString::fromUtf8(text));
        const auto ca = QRegularExpression(QStringLiteral("CA certificate: (\\S+)")).match(QString::fromUtf8(text));
        apiBase = base.captured(1);
        caPath = ca.captured(1);
        return base.hasMatch() && ca.hasMatch();
    }
    ~StandinService()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

Sample runOnce(const QString& program, const QProcessEnvironment& env, int idleMs, const QByteArray& marker)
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
        if (sample.startMs < 0 && errors.contains(marker)) {
            sample.startMs = clock.nsecsElapsed() / 1e6;
            QTimer::singleShot(idleMs, &loop, [&]() {
                sample.rssMiB = tavix::bench::residentMiB(process.processId());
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

}  // namespace

using tavix::bench::median;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            numbers.push_back(atoi(argv[i]));
        }
    }
    const int runs = numbers.size() > 0 ? std::max(1, numbers[0]) : 10;
    const int idleMs = numbers.size() > 1 ? std::max(0, numbers[1]) : 1500;

    StandinService service;
    if (!service.start()) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    QTemporaryDir runtime;  // a private single-instance name, apart from a running TavixVPN
    QTemporaryDir profile;  // seeded by the warm-up run, as a user's second start finds it
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltra.engine.info=true"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    QProcessEnvironment tavixEnv = env;
    tavixEnv.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
    tavixEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
    tavixEnv.insert(QStringLiteral("XDG_CACHE_HOME"), profile.filePath(QStringLiteral("cache")));
    tavixEnv.insert(QStringLiteral("TAVIX_API_BASE"), service.apiBase);
    tavixEnv.insert(QStringLiteral("TAVIX_EXTRA_CA_CERT"), service.caPath);
    tavixEnv.insert(QStringLiteral("VELTRA_DAEMON_RUNTIME_DIR"), profile.filePath(QStringLiteral("daemon")));
    tavixEnv.insert(QStringLiteral("PATH"), QStringLiteral(DAEMON_DIR ":") + env.value(QStringLiteral("PATH")));
    tavixEnv.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));  // the secure store keeps to the profile
    const QString tavix = QStringLiteral(TAVIX_PROGRAM);
    const QString bare = QStringLiteral(BARE_PROGRAM);
    const QByteArray tavixMarker = "first frame of /splash";
    const QByteArray bareMarker = "first frame on screen";

    std::vector<double> tavixStart, bareStart, tavixRss, bareRss;
    runOnce(bare, env, 0, bareMarker);  // warms the file cache for both, as a user's second start would be
    runOnce(tavix, tavixEnv, 0, tavixMarker);
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so drift in the machine's load hits both alike.
        for (int k = 0; k < 2; ++k) {
            const bool tavixTurn = (i + k) % 2 == 0;
            const Sample s = tavixTurn ? runOnce(tavix, tavixEnv, idleMs, tavixMarker) : runOnce(bare, env, idleMs, bareMarker);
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
    std::printf("RESULT engine_start ratio=%.2f (TavixVPN %.1f ms to the first frame of /splash vs bare Qt Quick window "
                "%.1f ms to its first frame, medians; goal at most 1.30: %s)\n",
                ratio, median(tavixStart), median(bareStart), ratio <= 1.3 ? "met" : "MISSED");
    const double memoryRatio = median(tavixRss) / median(bareRss);
    std::printf("RESULT engine_start_memory ratio=%.2f (TavixVPN %.1f MiB vs bare Qt Quick window %.1f MiB resident "
                "once idle, medians; goal at most 1.50: %s)\n",
                memoryRatio, median(tavixRss), median(bareRss), memoryRatio <= 1.5 ? "met" : "MISSED");
    return 0;
}
