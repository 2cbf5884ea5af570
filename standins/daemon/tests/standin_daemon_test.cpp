// The stand-in's command line and its scripted engine as the client relies on them.
#include "daemon.grpc.pb.h"
#include "singbox_desktop.grpc.pb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

namespace {

class StandinDaemonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        // Set for the child processes only. The test's own environment stays as it is, which is
        // why writeControl() builds its path from m_runtime.
        m_environment.insert(QStringLiteral("VELTRA_DAEMON_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("VELTRA_DAEMON_OWNER_PID"), QString::number(QCoreApplication::applicationPid()));
    }

    // Runs after a failed assertion in the test body as well, so an installed service is still
    // removed. The exit code is ignored because some tests have nothing installed by then. The
    // folder is deleted later, with the fixture, so the command still finds it.
    void TearDown() override { run({QStringLiteral("service"), QStringLiteral("uninstall")}); }

    // Blocks for up to ten seconds. The executable's path comes from TAVIX_DAEMON_STANDIN, which
    // has to be set for the tests.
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
        // WriteOnly empties the file first, so each script replaces the previous one as a whole
        // and a key left out falls back to its default. The file is closed on return, before the
        // next command or call reads it.
        QFile file(m_runtime.filePath(QStringLiteral("control.json")));
        // A failure here leaves only this function; the test goes on but is marked as failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
};

TEST_F(StandinDaemonTest, StatusFollowsInstallAndUninstall)
{
    const QStringList status = {QStringLiteral("service"), QStringLiteral("status")};
    const QStringList install = {QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"),
                                 QStringLiteral("127.0.0.1:0")};
    // Status gives 3 while nothing is installed and 0 once the service is there; a start without
    // an install gives 1.
    EXPECT_EQ(run(status), 3);
    EXPECT_EQ(run({QStringLiteral("service"), QStringLiteral("start")}), 1);
    // A scripted exit code replaces the command's work, so the status after it must still be 3.
    writeControl(R"({"installExitCode": 5})");
    EXPECT_EQ(run(install), 5);
    EXPECT_EQ(run(status), 3);
    writeControl("{}");
    EXPECT_EQ(run(install), 0);
    EXPECT_EQ(run(status), 0);
    // Here the service stays installed and only the answer of the status command is scripted.
    writeControl(R"({"statusExitCode": 7})");
    EXPECT_EQ(run(status), 7);
    writeControl("{}");
    EXPECT_EQ(run({QStringLiteral("service"), QStringLiteral("uninstall")}), 0);
    EXPECT_EQ(run(status), 3);
}

// Starts the worker directly, without installing a service. Port 0 leaves the choice to the
// system, so the printed line is the only way to learn the port.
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
    // "READY " is six characters long, so "READY 40123" leaves "40123". toInt() gives 0 for text
    // that is not a number, so the check also covers a malformed line.
    EXPECT_GT(line.mid(6).trimmed().toInt(), 0);
}

// An installed daemon on a free port, reached with the blocking stubs.
class StandinSessionTest : public StandinDaemonTest {
protected:
    void SetUp() override
    {
        // Goes first because run() needs the environment set up there.
        StandinDaemonTest::SetUp();
        // The test has to know the address to connect to, so port 0 cannot be passed to the
        // install. Listening on port 0 yields a free number, and the probe is closed before the
        // install so that the daemon can listen there.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const QString address = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        ASSERT_EQ(run({QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"), address}), 0);
        m_channel = grpc::CreateChannel(address.toStdString(), grpc::InsecureChannelCredentials());
        // Waits for the connection here, so the first call does not spend its own deadline on
        // connecting.
        ASSERT_TRUE(m_channel->WaitForConnected(deadline()));
    }

    // Worked out anew for each call: a deadline is a point in time, and a stored one would run out
    // during a longer test.
    static std::chrono::system_clock::time_point deadline() { return std::chrono::system_clock::now() + std::chrono::seconds(10); }

    // The default configuration has no selector, so the engine puts "direct" in a group called
    // "proxy".
    grpc::Status startService(const std::string& config = R"({"outbounds":[{"type":"direct","tag":"direct"}]})")
    {
        // A ClientContext serves one call only, so each helper makes its own.
        grpc::ClientContext context;
        context.set_deadline(deadline());
        singbox_desktop::StartServiceRequest request;
        request.set_configcontent(config);
        google::protobuf::Empty reply;
        return singbox_desktop::ControlService::NewStub(m_channel)->StartService(&context, request, &reply);
    }

    grpc::Status stopService()
    {
        grpc::ClientContext context;
        context.set_deadline(deadline());
        google::protobuf::Empty request;
        google::protobuf::Empty reply;
        return daemon::ManagedService::NewStub(m_channel)->StopService(&context, request, &reply);
    }

    // The statuses the daemon reports from now on, until one matches or the wait ends; the
    // first one is the present status.
    std::vector<daemon::ServiceStatus> statusesUntil(const std::function<bool(const daemon::ServiceStatus&)>& last,
                                                     std::chrono::milliseconds wait = std::chrono::seconds(10))
    {
        grpc::ClientContext context;
        // When the time is up, Read() returns false and the statuses seen so far are returned. A
        // timeout is therefore no error here; callers have to check the last status.
        context.set_deadline(std::chrono::system_clock::now() + wait);
        google::protobuf::Empty request;
        auto reader = daemon::StartedService::NewStub(m_channel)->SubscribeServiceStatus(&context, request);
        std::vector<daemon::ServiceStatus> seen;
        daemon::ServiceStatus status;
        while (reader->Read(&status)) {
            seen.push_back(status);
            if (last(status)) {
                // The daemon keeps the stream open until it is cancelled; without this the call
                // would stay open after the status looked for has arrived.
                context.TryCancel();
                break;
            }
        }
        return seen;
    }

    static std::function<bool(const daemon::ServiceStatus&)> is(daemon::ServiceStatus::Type type)
    {
        return [type](const daemon::ServiceStatus& status) { return status.status() == type; };
    }

    std::shared_ptr<grpc::Channel> m_channel;
};

TEST_F(StandinSessionTest, StartAndStopTakeTheScriptedTime)
{
    // A long start delay keeps the session starting; none lets it start and stop at once.
    // Watched for three times the usual start delay: still starting.
    writeControl(R"({"startDelayMs": 60000})");
    ASSERT_TRUE(startService().ok());
    // STARTED is not expected, so this watches for the full 900 ms, three times the default of
    // 300.
    const auto starting = statusesUntil(is(daemon::ServiceStatus::STARTED), std::chrono::milliseconds(900));
    ASSERT_FALSE(starting.empty());
    EXPECT_EQ(starting.back().status(), daemon::ServiceStatus::STARTING);

    // The new start replaces the session still waiting for its 60 seconds; the old thread later
    // finds another session number and changes nothing.
    writeControl(R"({"startDelayMs": 0, "stopDelayMs": 0})");
    ASSERT_TRUE(startService().ok());
    EXPECT_EQ(statusesUntil(is(daemon::ServiceStatus::STARTED)).back().status(), daemon::ServiceStatus::STARTED);
    ASSERT_TRUE(stopService().ok());
    EXPECT_EQ(statusesUntil(is(daemon::ServiceStatus::IDLE)).back().status(), daemon::ServiceStatus::IDLE);

    writeControl(R"({"startDelayMs": 0, "stopDelayMs": 60000})");
    ASSERT_TRUE(startService().ok());
    statusesUntil(is(daemon::ServiceStatus::STARTED));
    ASSERT_TRUE(stopService().ok());
    // Accepts the first message, which is the present status. StopService sets STOPPING before it
    // replies, and the long delay keeps IDLE away.
    EXPECT_EQ(statusesUntil([](const auto&) { return true; }).front().status(), daemon::ServiceStatus::STOPPING);
}

TEST_F(StandinSessionTest, FatalWhileStartedEndsTheSessionWithItsText)
{
    // A started session fails once the fault is scripted. (Scripted before the start, the fault
    // can strike before a late subscriber has seen STARTED.)
    writeControl(R"({"startDelayMs": 0})");
    ASSERT_TRUE(startService().ok());
    ASSERT_EQ(statusesUntil(is(daemon::ServiceStatus::STARTED)).back().status(), daemon::ServiceStatus::STARTED);
    // Replaces the script while the session runs; the session was started without a fault, so
    // FATAL can only come from this text.
    writeControl(R"({"fatalWhileStarted": "tun device lost"})");
    const auto seen = statusesUntil(is(daemon::ServiceStatus::FATAL));
    ASSERT_EQ(seen.back().status(), daemon::ServiceStatus::FATAL);
    EXPECT_EQ(seen.back().errormessage(), "tun device lost");

    // A session that never started is left alone.
    writeControl(R"({"startDelayMs": 60000, "fatalWhileStarted": "tun device lost"})");
    ASSERT_TRUE(startService().ok());
    // Drops the start delay from the script, but the start has already read its 60 seconds and
    // stays in STARTING.
    writeControl(R"({"fatalWhileStarted": "tun device lost"})");
    // The script has no stop delay, so IDLE follows after the default 200 ms. The stop also voids
    // the pending start, so STARTED is never reached and the fault has nothing to strike.
    ASSERT_TRUE(stopService().ok());
    const auto afterStop = statusesUntil(is(daemon::ServiceStatus::IDLE));
    EXPECT_EQ(afterStop.back().status(), daemon::ServiceStatus::IDLE);
    EXPECT_FALSE(std::any_of(afterStop.begin(), afterStop.end(), is(daemon::ServiceStatus::FATAL)));
}

// The outbound picker shows a delay only for outbounds the URL test reached: one whose port
// accepts gets one, one whose port refuses keeps 0.
TEST_F(StandinSessionTest, UrlTestGivesADelayToOutboundsWhosePortAccepts)
{
    // Nothing has to accept the connection in code: the system completes the TCP handshake for a
    // listening socket, and that is all the URL test measures.
    QTcpServer accepting;
    ASSERT_TRUE(accepting.listen(QHostAddress::LocalHost, 0));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Read before close(), because serverPort() gives 0 once the server no longer listens.
    const quint16 refusingPort = closed.serverPort();
    closed.close();
    const std::string config = QStringLiteral(
        R"({"outbounds":[{"type":"selector","tag":"proxy","outbounds":["up","down"],"default":"up"},)"
        R"({"type":"vless","tag":"up","server":"127.0.0.1","server_port":%1},)"
        R"({"type":"trojan","tag":"down","server":"127.0.0.1","server_port":%2}]})")
                                   .arg(accepting.serverPort())
                                   .arg(refusingPort)
                                   .toStdString();
    writeControl(R"({"startDelayMs": 0})");
    ASSERT_TRUE(startService(config).ok());
    // Until the session has started, the group stream carries an empty message, and the checks
    // below would find no group.
    statusesUntil(is(daemon::ServiceStatus::STARTED));

    grpc::ClientContext testContext;
    testContext.set_deadline(deadline());
    daemon::URLTestRequest request;
    // Names the selector's group, not an outbound; both members are tested by this one call.
    request.set_outboundtag("proxy");
    google::protobuf::Empty reply;
    ASSERT_TRUE(daemon::StartedService::NewStub(m_channel)->URLTest(&testContext, request, &reply).ok());

    grpc::ClientContext groupsContext;
    groupsContext.set_deadline(deadline());
    google::protobuf::Empty none;
    auto reader = daemon::StartedService::NewStub(m_channel)->SubscribeGroups(&groupsContext, none);
    daemon::Groups groups;
    // One read is enough: the stream begins with the present groups, and URLTest replied only
    // after storing its results.
    ASSERT_TRUE(reader->Read(&groups));
    groupsContext.TryCancel();
    ASSERT_EQ(groups.group_size(), 1);
    std::map<std::string, int> delays;
    for (const daemon::GroupItem& item : groups.group(0).items()) {
        delays[item.tag()] = item.urltestdelay();
    }
    // Holds for a local connection made in under a millisecond too, since the engine reports at
    // least 1 for an outbound it reached. The refused one stays at 0.
    EXPECT_GT(delays["up"], 0);
    EXPECT_EQ(delays["down"], 0);
}

}  // namespace
