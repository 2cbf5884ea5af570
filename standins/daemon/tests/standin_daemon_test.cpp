// The stand-in's command line as the client relies on it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StandinDaemonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("VELTRA_DAEMON_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("VELTRA_DAEMON_OWNER_PID"), QString::number(QCoreApplication::applicationPid()));
    }

    void TearDown() override { run({QStringLiteral("service"), QStringLiteral("uninstall")}); }

    int run(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(qEnvironmentVariable("TAVIX_DAEMON_STANDIN"), arguments);
        process.waitForFinished(10000);
        return process.exitCode();
    }

    void writeControl(const QByteArray& json)
    {
        QFile file(m_runtime.filePath(QStringLiteral("control.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
};

TEST_F(StandinDaemonTest, StatusFollowsInstallAndUninstall)
{
    const QStringList status = {QStringLiteral("service"), QStringLiteral("status")};
    EXPECT_EQ(run(status), 3);
    EXPECT_EQ(run({QStringLiteral("service"), QStringLiteral("start")}), 1);
    EXPECT_EQ(run({QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"),
                   QStringLiteral("127.0.0.1:0")}),
              0);
    EXPECT_EQ(run(status), 0);
    writeControl(R"({"statusExitCode": 7})");
    EXPECT_EQ(run(status), 7);
    writeControl("{}");
    EXPECT_EQ(run({QStringLiteral("service"), QStringLiteral("uninstall")}), 0);
    EXPECT_EQ(run(status), 3);
}

TEST_F(StandinDaemonTest, WorkerPrintsReadyLine)
{
    QProcess worker;
    worker.setProcessEnvironment(m_environment);
    worker.start(qEnvironmentVariable("TAVIX_DAEMON_STANDIN"),
                 {QStringLiteral("worker"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    ASSERT_TRUE(worker.waitForReadyRead(10000));
    QByteArray line = worker.readLine();
    worker.kill();
    worker.waitForFinished();
    EXPECT_TRUE(line.startsWith("READY "));
    EXPECT_GT(line.mid(6).trimmed().toInt(), 0);
}

}  // namespace
