#pragma once

#include "veltra_singbox_client/src/process/process_runner.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace tavix {

// Runs a command with administrator rights.
class Elevator {
public:
    virtual ~Elevator() = default;

    // True when the command succeeded, false when the user declined the elevation. Fails with
    // ProcessError "elevated service command failed" when it exited otherwise, and with the
    // launcher's own start error when that cannot be started.
    virtual QCoro::Task<bool> runElevated(const QString& program, const QStringList& arguments) = 0;
};

// Windows: a hidden PowerShell that launches the command through the elevation prompt.
class PowerShellElevator final : public Elevator {
public:
    explicit PowerShellElevator(ProcessRunner& runner) : m_runner(&runner) {}
    QCoro::Task<bool> runElevated(const QString& program, const QStringList& arguments) override;

private:
    ProcessRunner* m_runner;
};

// Linux: run the command directly when already root, else through pkexec (whose exit code 126
// means the user dismissed the authentication dialog).
class PosixElevator final : public Elevator {
public:
    explicit PosixElevator(ProcessRunner& runner, bool useLauncher);
    QCoro::Task<bool> runElevated(const QString& program, const QStringList& arguments) override;

    // pkexec when the process is not root.
    static bool needsLauncher();

private:
    ProcessRunner* m_runner;
    bool m_useLauncher;
};

// The platform's elevator over the given runner.
std::unique_ptr<Elevator> createPlatformElevator(ProcessRunner& runner);

}  // namespace tavix
