#pragma once

#include <QString>
#include <QStringList>

namespace tavix::elevation {

// One argument quoted for a Windows command line (the rule CommandLineToArgvW reads back).
QString windowsCommandLineQuote(const QString& argument);

// A PowerShell single-quoted literal.
QString powerShellQuote(const QString& text);

// The PowerShell script that starts `program` with `arguments` through the elevation prompt,
// hidden, waits for it and exits with its exit code; 1223 when the user declined, 1224 when
// the launch failed otherwise.
QString elevationScript(const QString& program, const QStringList& arguments);

// Arguments of powershell.exe that run the script.
QStringList powerShellArguments(const QString& script);

inline constexpr int declinedExitCode = 1223;

}  // namespace tavix::elevation
