#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace standin {

// The runtime folder: service record, pid file, log and the control file.
// VELTRA_DAEMON_RUNTIME_DIR chooses it, so parallel tests keep apart.
QString runtimeDir();
QString runtimePath(const QString& name);

// The fault script for tests, re-read on every call ("control.json" in the runtime folder):
//   "startService": "refuse" | "hang", "startMessage": text
//   "afterStart": "stayStarting" | "fallBackToIdle" | "fatal", "fatalMessage": text
//   "startDelayMs", "stopDelayMs": how long a start or stop takes (300 and 200 when absent)
//   "fatalWhileStarted": text: a started session fails with that FATAL text
//   "stopService": "fail" | "hang", "stopMessage": text
//   "daemonInfo": "slow" | "wrong"
//   "statusExitCode", "installExitCode": number (the command does nothing else)
//   "worker": "silent" | "badReady" | "rejectConfig", "rejectMessage": text
QJsonObject control();
QString controlText(const char* key);
// A non-negative whole number of the fault script, or the fallback.
int controlNumber(const char* key, int fallback);

// Appends the method's name as a line to "calls.log" in the runtime folder, so tests can count
// what reached the daemon.
void recordCall(const char* method);

// Checks an engine configuration document: a JSON object with an "outbounds" array.
// Gives the reason when it is not valid.
std::optional<QString> configProblem(const QString& content);

}  // namespace standin
