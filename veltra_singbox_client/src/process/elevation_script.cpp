/*
 * Builds the PowerShell text that launches a program elevated, and the arguments that run it. The
 * program's arguments are quoted twice: each one for the Windows command line, then the joined
 * line as a single PowerShell literal. The order matters, because PowerShell undoes its own
 * quoting before the program's command line is read.
 */
#include "veltra_singbox_client/src/process/elevation_script.h"

namespace tavix::elevation {

QString windowsCommandLineQuote(const QString& argument)
{
    // An empty argument must be quoted, or it would vanish from the command line.
    const bool plain = !argument.isEmpty() && !argument.contains(u'"')
        && std::none_of(argument.begin(), argument.end(), [](QChar c) { return c.isSpace(); });
    if (plain) {
        return argument;
    }
    QString out = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
        } else if (c == u'"') {
            // One backslash before a quote becomes three: two that read back as one, and one that
            // escapes the quote.
            out += QString(backslashes * 2 + 1, u'\\');
            out += c;
            backslashes = 0;
        } else {
            // Before any other character backslashes are literal, so the one in C:\my dir stays
            // single.
            out += QString(backslashes, u'\\');
            out += c;
            backslashes = 0;
        }
    }
    out += QString(backslashes * 2, u'\\');
    out += u'"';
    return out;
}

QString powerShellQuote(const QString& text)
{
    QString escaped = text;
    // A single-quoted literal expands no variables, so only the quote itself needs doubling: it's
    // becomes 'it''s'.
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString elevationScript(const QString& program, const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments) {
        quoted << windowsCommandLineQuote(argument);
    }
    // PowerShell wraps an exception thrown by a .NET call, so the catch block walks the
    // InnerException chain to find the Win32 error.
    const QStringList lines = {
        QStringLiteral("try {"),
        QStringLiteral("$startInfo = [System.Diagnostics.ProcessStartInfo]::new()"),
        QStringLiteral("$startInfo.FileName = ") + powerShellQuote(program),
        QStringLiteral("$startInfo.Arguments = ") + powerShellQuote(quoted.join(u' ')),
        QStringLiteral("$startInfo.UseShellExecute = $true"),
        QStringLiteral("$startInfo.Verb = 'runas'"),
        QStringLiteral("$startInfo.WindowStyle = [System.Diagnostics.ProcessWindowStyle]::Hidden"),
        QStringLiteral("$process = [System.Diagnostics.Process]::Start($startInfo)"),
        QStringLiteral("$process.WaitForExit()"),
        QStringLiteral("exit $process.ExitCode"),
        QStringLiteral("} catch {"),
        QStringLiteral("$exception = $_.Exception"),
        QStringLiteral("while ($null -ne $exception) {"),
        QStringLiteral("if ($exception -is [System.ComponentModel.Win32Exception] -and $exception.NativeErrorCode -eq 1223) {"),
        QStringLiteral("exit 1223"),
        QStringLiteral("}"),
        QStringLiteral("$exception = $exception.InnerException"),
        QStringLiteral("}"),
        QStringLiteral("exit 1224"),
        QStringLiteral("}"),
    };
    return lines.join(u'\n');
}

QStringList powerShellArguments(const QString& script)
{
    return {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-WindowStyle"),
            QStringLiteral("Hidden"), QStringLiteral("-Command"), script};
}

}  // namespace tavix::elevation
