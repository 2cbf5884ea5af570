#pragma once

#include "shared/async/completion.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QObject;
class QProcess;

namespace tavix {

class TimerService;

struct ProcessResult {
    int exitCode = -1;
    bool crashed = false;
    QByteArray standardOutput;
    QByteArray standardError;
};

// A child process that runs on after start: its output arrives as it is written.
class RunningProcess {
public:
    virtual ~RunningProcess() = default;

    // The next whole line of standard output (without the line break), or none when the
    // output ended first.
    virtual QCoro::Task<std::optional<QString>> readLine() = 0;
    // Everything standard error has written until the process ended, as far as it has come.
    virtual QCoro::Task<QByteArray> readAllStandardError() = 0;
    // Ends the process at once, without waiting for it.
    virtual void kill() = 0;
};

// Starting child processes without blocking the event loop.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs the program to its end. Fails with a ProcessError when it cannot be started, and
    // with a VpnTimeoutError (the process killed) when it has not ended within the limit.
    virtual QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments,
                                           std::chrono::milliseconds limit) = 0;
    // Starts the program and hands it over running. Fails with a ProcessError when it cannot be started.
    virtual QCoro::Task<std::unique_ptr<RunningProcess>> start(const QString& program, const QStringList& arguments) = 0;
};

class QtProcessRunner final : public ProcessRunner {
public:
    explicit QtProcessRunner(TimerService& timers);
    ~QtProcessRunner() override;
    QtProcessRunner(const QtProcessRunner&) = delete;
    QtProcessRunner& operator=(const QtProcessRunner&) = delete;
    QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments,
                                   std::chrono::milliseconds limit) override;
    QCoro::Task<std::unique_ptr<RunningProcess>> start(const QString& program, const QStringList& arguments) override;

private:
    TimerService* m_timers;
    // Parent of the processes of dropped running processes that were killed but not yet seen to end.
    std::unique_ptr<QObject> m_abandoned;
};

}  // namespace tavix
