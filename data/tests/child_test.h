/*
 * Lets a test run another test of the same binary in a fresh process, blocking until it ends or
 * two minutes pass, and hands back the exit code with stdout and stderr merged.
 */
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <utility>
#include <vector>

// Runs one (disabled) test of this binary in a child process with extra environment, to the end.
struct ChildTest {
    int exitCode = -1;
    QString output;
};

inline ChildTest runChildTest(const QString& test, const std::vector<std::pair<QString, QString>>& environment)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) {
        env.insert(name, value);
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
    child.waitForFinished(120000);
    // A crashed child is reported as -1, since its exit code means nothing then.
    return ChildTest{child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
                     QString::fromUtf8(child.readAll())};
}
