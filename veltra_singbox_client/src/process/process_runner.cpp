#include "veltra_singbox_client/src/process/process_runner.h"

#include "shared/async/timer_service.h"
#include "shared/errors/wait_ended.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <QPointer>
#include <QProcess>

#include <deque>

namespace tavix {

namespace {

// Starts the process and waits for it to be running or to have failed to start.
QCoro::Task<> startProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    Completion<bool> started;
    auto onStarted = QObject::connect(&process, &QProcess::started, &process, [started]() mutable { started.complete(true); });
    auto onError = QObject::connect(&process, &QProcess::errorOccurred, &process, [started](QProcess::ProcessError error) mutable {
        if (error == QProcess::FailedToStart) {
            started.complete(false);
        }
    });
    process.start(program, arguments);
    const bool ok = co_await started;
    QObject::disconnect(onStarted);
    QObject::disconnect(onError);
    if (!ok) {
        throw ProcessError(program, arguments, process.errorString());
    }
}

class QtRunningProcess final : public RunningProcess {
public:
    explicit QtRunningProcess(QObject* abandoned) : m_process(new QProcess), m_abandoned(abandoned)
    {
        QObject::connect(m_process, &QProcess::readyReadStandardOutput, m_process, [this] { takeLines(); });
        QObject::connect(m_process, &QProcess::finished, m_process, [this] {
            takeLines();
            m_ended = true;
            wake();
        });
    }

    ~QtRunningProcess() override
    {
        // A read still waiting would wait for ever: it ends now, touching nothing of this.
        if (m_wake) {
            auto wake = std::move(*m_wake);
            m_wake.reset();
            wake.fail(std::make_exception_ptr(WaitEnded()));
        }
        kill();
        // The process object goes when its process has gone, so Qt does not block waiting for it;
        // with the runner at the latest, should no event loop run again to see it go.
        QProcess* process = m_process;
        process->disconnect();
        if (process->state() == QProcess::NotRunning) {
            process->deleteLater();
        } else {
            process->setParent(m_abandoned);
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        }
    }

    QProcess& process() { return *m_process; }

    QCoro::Task<std::optional<QString>> readLine() override
    {
        while (m_lines.empty() && !m_ended) {
            m_wake = Completion<>();
            Completion<> wake = *m_wake;
            co_await wake;
        }
        if (m_lines.empty()) {
            co_return std::nullopt;
        }
        QString line = std::move(m_lines.front());
        m_lines.pop_front();
        co_return line;
    }

    QCoro::Task<QByteArray> readAllStandardError() override
    {
        while (!m_ended) {
            m_wake = Completion<>();
            Completion<> wake = *m_wake;
            co_await wake;
        }
        co_return m_process->readAllStandardError();
    }

    void kill() override
    {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
        }
    }

private:
    void takeLines()
    {
        m_pending += m_process->readAllStandardOutput();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (line.endsWith('\r')) {
                line.chop(1);
            }
            m_lines.push_back(QString::fromUtf8(line));
        }
        wake();
    }

    void wake()
    {
        if (m_wake) {
            auto wake = std::move(*m_wake);
            m_wake.reset();
            wake.complete();
        }
    }

    QProcess* m_process;
    QPointer<QObject> m_abandoned;
    QByteArray m_pending;
    std::deque<QString> m_lines;
    bool m_ended = false;
    std::optional<Completion<>> m_wake;
};

}  // namespace

QtProcessRunner::QtProcessRunner(TimerService& timers) : m_timers(&timers), m_abandoned(std::make_unique<QObject>()) {}

QtProcessRunner::~QtProcessRunner()
{
    // Killed processes not yet seen to end: their objects go now (each waits for its process,
    // which is gone at once).
    for (QProcess* process : m_abandoned->findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect();
        delete process;
    }
}

QCoro::Task<ProcessResult> QtProcessRunner::run(const QString& program, const QStringList& arguments,
                                                std::chrono::milliseconds limit)
{
    // Waiters resume inside QProcess's own signals, so the object is deleted later, not here.
    std::unique_ptr<QProcess, void (*)(QProcess*)> process(new QProcess, [](QProcess* p) { p->deleteLater(); });
    Completion<> finished;
    QObject::connect(process.get(), &QProcess::finished, process.get(), [finished]() mutable { finished.complete(); });
    co_await startProcess(*process, program, arguments);
    // A killed process still reports its end, so the wait below always finishes.
    bool overdue = false;
    TimerHandle bound = m_timers->singleShot(limit, [&overdue, target = QPointer<QProcess>(process.get())] {
        overdue = true;
        if (target) {
            target->kill();
        }
    });
    // The wait ends with the timers' session too: the process is killed and reaped (at once),
    // for no event loop may run later to delete it.
    const PendingWaits::Hold hold = m_timers->endsWithService(finished);
    try {
        co_await finished;
    } catch (const WaitEnded&) {
        QObject::disconnect(process.get(), nullptr, nullptr, nullptr);
        process->kill();
        process->waitForFinished();
        delete process.release();
        throw;
    }
    bound.cancel();
    if (overdue) {
        throw VpnTimeoutError(QStringLiteral("%1 %2 did not finish within %3 ms")
                                  .arg(program, arguments.join(u' '))
                                  .arg(limit.count()));
    }
    ProcessResult result;
    result.crashed = process->exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process->exitCode();
    result.standardOutput = process->readAllStandardOutput();
    result.standardError = process->readAllStandardError();
    co_return result;
}

QCoro::Task<std::unique_ptr<RunningProcess>> QtProcessRunner::start(const QString& program, const QStringList& arguments)
{
    auto running = std::make_unique<QtRunningProcess>(m_abandoned.get());
    co_await startProcess(running->process(), program, arguments);
    co_return std::unique_ptr<RunningProcess>(std::move(running));
}

}  // namespace tavix
