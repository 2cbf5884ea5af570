#pragma once

#include "veltra_singbox_client/src/process/process_runner.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace tavix {

// How long an elevated command may take, prompt included: long enough for a user to read and
// answer the prompt, short enough that a hung command does not hold the caller for ever.
inline constexpr std::chrono::milliseconds elevatedCommandLimit = std::chrono::minutes(5);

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
    explicit PowerShellElevator(ProcessRunner& runner, std::chrono::milliseconds limit = elevatedCommandLimit)
        : m_runner(&runner), m_limit(limit)
    {
    }
    QCoro::Task<bool> runElevated(const QString& program, const QStringList& arguments) override;

private:
    ProcessRunner* m_runner;
    std::chrono::milliseconds m_limit;
};

// Linux: run the command directly when already root, else through pkexec (whose exit code 126
// means the user dismissed the authentication dialog).
class PosixElevator final : public Elevator {
public:
    PosixElevator(ProcessRunner& runner, bool useLauncher, std::chrono::milliseconds limit = elevatedCommandLimit);
    QCoro::Task<bool> runElevated(const QString& program, const QStringList& arguments) override;

    // pkexec when the process is not root.
    static bool needsLauncher();

private:
    ProcessRunner* m_runner;
    bool m_useLauncher;
    std::chrono::milliseconds m_limit;
};

// The platform's elevator over the given runner.
std::unique_ptr<Elevator> createPlatformElevator(ProcessRunner& runner);

}  // namespace tavix
