/*
 * Runs the built program as a separate process and checks its start-up text and its exit codes.
 * Coroutine helpers wait for output or for the end of the process, and await() drives them to
 * completion from the plain test bodies.
 */
#include "shared/testing/support/async_test.h"

#include <QCoro/QCoroProcess>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavix::standin::testing {
namespace {

// Reads the program's output up to its "ready" line (or its end).
QCoro::Task<QString> startupText(QProcess& process)
{
    QByteArray text;
    co_await qCoro(process).waitForStarted(30'000);
    // Output arrives in pieces that may split a line, so the search runs over all text gathered so
    // far. If the program ends or stays silent for 30 seconds, the partial text is returned and
    // the caller's checks report it.
    while (!text.contains("ready\n")) {
        if (process.state() != QProcess::Running || !co_await qCoro(process).waitForReadyRead(30'000)) {
            break;
        }
        text += process.readAllStandardOutput();
    }
    co_return QString::fromUtf8(text);
}

QCoro::Task<int> exitCode(QProcess& process)
{
    co_await qCoro(process).waitForFinished(30'000);
    co_return process.exitCode();
}

TEST(StandinExecutable, StartsWithDemoDataAndNamesItsCertificateAuthority)
{
    // Declared before the process, so it is destroyed after it and the directory outlives the
    // program using it.
    QTemporaryDir dir;
    QProcess process;
    // Port 0 lets the system choose free ports, so parallel runs do not collide.
    process.start(QStringLiteral(TAVIX_STANDIN_EXECUTABLE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), dir.path(),
                   QStringLiteral("--seed"), QStringLiteral("demo")});
    const QString text = tavix::testing::await(startupText(process));
    // The program keeps serving after its start-up text, so it is killed, and its exit code is
    // ignored.
    process.kill();
    tavix::testing::await(exitCode(process));
    EXPECT_TRUE(text.contains(QStringLiteral("CA certificate: ") + dir.path() + QStringLiteral("/ca.pem"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("  base: https://127.0.0.1:")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("demo account: ")));
}

TEST(StandinExecutable, RefusesUnknownOptions)
{
    // In turn: an unknown option, a port above the maximum of 65535, an unknown seed name and an
    // option without its value.
    for (const QStringList& arguments : {QStringList{QStringLiteral("--colour"), QStringLiteral("red")},
                                         QStringList{QStringLiteral("--port"), QStringLiteral("70000")},
                                         QStringList{QStringLiteral("--seed"), QStringLiteral("lots")},
                                         QStringList{QStringLiteral("--port")}}) {
        QProcess process;
        process.start(QStringLiteral(TAVIX_STANDIN_EXECUTABLE), arguments);
        EXPECT_EQ(tavix::testing::await(exitCode(process)), 2) << arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace tavix::standin::testing
