// Stand-in for the engine daemon, for tests and the local demo. Command line:
//   service status                      exit 0 running, 2 stopped, 3 not installed
//   service install --listen ADDR       records the service and (re)starts the daemon; returns
//                                       once the daemon listens
//   service start                       starts the installed daemon, likewise
//   service uninstall                   stops it and forgets the service (stand-in only)
//   run --listen ADDR                   the daemon itself (what install and start launch)
//   worker --listen 127.0.0.1:0         configuration-check worker; prints "READY <port>"
// Environment: VELTRA_DAEMON_RUNTIME_DIR (state and control.json), VELTRA_DAEMON_OWNER_PID (the
// daemon ends with that process). The port is the one given to "service install --listen".
#include "standins/daemon/standin_control.h"
#include "standins/daemon/standin_engine.h"
#include "standins/daemon/standin_services.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>

#include <grpcpp/grpcpp.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#include <sys/types.h>
#include <unistd.h>

namespace {

using namespace standin;

const QString serviceFile = QStringLiteral("service.json");
const QString pidFile = QStringLiteral("daemon.pid");

QString argumentAfter(const QStringList& arguments, const QString& flag)
{
    const qsizetype at = arguments.indexOf(flag);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

qint64 runningPid()
{
    QFile file(runtimePath(pidFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const qint64 pid = file.readAll().trimmed().toLongLong();
    return pid > 0 && ::kill(pid_t(pid), 0) == 0 ? pid : 0;
}

bool installed()
{
    return QFile::exists(runtimePath(serviceFile));
}

QString installedListen()
{
    QFile file(runtimePath(serviceFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("listen")).toString();
}

void stopRunning()
{
    const qint64 pid = runningPid();
    if (pid == 0) {
        return;
    }
    ::kill(pid_t(pid), SIGTERM);
    for (int i = 0; i < 50 && ::kill(pid_t(pid), 0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    QFile::remove(runtimePath(pidFile));
}

// As a service manager that reports the service started once it runs: back when the daemon
// accepts connections on its address, or has ended, or after ten seconds.
void waitUntilListening(const QString& listen, qint64 pid)
{
    const qsizetype colon = listen.lastIndexOf(u':');
    const QString host = listen.left(colon);
    const quint16 port = listen.mid(colon + 1).toUShort();
    if (port == 0) {
        return;  // a port of the system's choice: nothing to knock on
    }
    QDeadlineTimer limit(10000);
    while (!limit.hasExpired() && ::kill(pid_t(pid), 0) == 0) {
        QTcpSocket probe;
        probe.connectToHost(host, port);
        if (probe.waitForConnected(500)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int launchDetached(const QString& listen)
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({QStringLiteral("run"), QStringLiteral("--listen"), listen});
    process.setStandardOutputFile(runtimePath(QStringLiteral("daemon.log")), QIODevice::Append);
    process.setStandardErrorFile(runtimePath(QStringLiteral("daemon.log")), QIODevice::Append);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        std::cerr << "cannot start the daemon" << std::endl;
        return 1;
    }
    QFile file(runtimePath(pidFile));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QByteArray::number(pid));
    }
    file.close();
    waitUntilListening(listen, pid);
    return 0;
}

int serviceCommand(const QStringList& arguments)
{
    const QString command = arguments.value(2);
    if (command == QLatin1String("status")) {
        const QJsonValue forced = control().value(QStringLiteral("statusExitCode"));
        if (forced.isDouble()) {
            return forced.toInt();
        }
        if (!installed()) {
            return 3;
        }
        return runningPid() != 0 ? 0 : 2;
    }
    if (command == QLatin1String("install")) {
        const QJsonValue failure = control().value(QStringLiteral("installExitCode"));
        if (failure.isDouble()) {
            std::cerr << "install failed" << std::endl;
            return failure.toInt();
        }
        const QString listen = argumentAfter(arguments, QStringLiteral("--listen"));
        if (listen.isEmpty()) {
            std::cerr << "install needs --listen" << std::endl;
            return 1;
        }
        stopRunning();
        QFile file(runtimePath(serviceFile));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 1;
        }
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("listen"), listen}}).toJson());
        file.close();
        return launchDetached(listen);
    }
    if (command == QLatin1String("start")) {
        if (!installed()) {
            std::cerr << "service is not installed" << std::endl;
            return 1;
        }
        return runningPid() != 0 ? 0 : launchDetached(installedListen());
    }
    if (command == QLatin1String("uninstall")) {
        stopRunning();
        QFile::remove(runtimePath(serviceFile));
        return 0;
    }
    std::cerr << "unknown service command" << std::endl;
    return 1;
}

int runDaemon(const QString& listen)
{
    recordOwnExecutable();
    StandinEngine engine;
    StartedServiceImpl started(engine);
    ManagedServiceImpl managed(engine);
    ControlServiceImpl controlService(engine);
    grpc::ServerBuilder builder;
    builder.AddListeningPort(listen.toStdString(), grpc::InsecureServerCredentials());
    builder.RegisterService(&started);
    builder.RegisterService(&managed);
    builder.RegisterService(&controlService);
    std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
    if (!server) {
        std::cerr << "cannot listen on " << listen.toStdString() << std::endl;
        return 1;
    }
    // Serves until terminated, until the service record is removed, or until the process named
    // by VELTRA_DAEMON_OWNER_PID has gone (a test that crashed leaves no daemon behind).
    // Meanwhile a "fatalWhileStarted" text in the fault script fails a started session.
    const qint64 owner = qEnvironmentVariableIntValue("VELTRA_DAEMON_OWNER_PID");
    while (installed() && (owner <= 0 || ::kill(pid_t(owner), 0) == 0)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (const QString fatal = controlText("fatalWhileStarted"); !fatal.isEmpty()) {
            engine.failIfStarted(fatal.toStdString());
        }
    }
    server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1));
    return 0;
}

int runWorker(const QString& listen)
{
#ifdef Q_OS_LINUX
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a worker never outlives the client that started it
#endif
    const QString fault = controlText("worker");
    if (fault == QLatin1String("silent")) {
        standin::holdUntilCancelled(nullptr);
        return 0;
    }
    ApplicationServiceImpl service;
    grpc::ServerBuilder builder;
    int port = 0;
    builder.AddListeningPort(listen.toStdString(), grpc::InsecureServerCredentials(), &port);
    builder.RegisterService(&service);
    std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
    if (!server || port == 0) {
        std::cerr << "cannot listen on " << listen.toStdString() << std::endl;
        std::printf("READY \n");
        std::fflush(stdout);
        return 1;
    }
    if (fault == QLatin1String("badReady")) {
        // A worker that gets its ready line wrong and gives up.
        std::cerr << "listener reported as an address" << std::endl;
        std::printf("READY 127.0.0.1:%d\n", port);
        std::fflush(stdout);
        return 1;
    } else {
        std::printf("READY %d\n", port);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    server->Wait();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("service")) {
        return serviceCommand(arguments);
    }
    if (mode == QLatin1String("run")) {
        return runDaemon(argumentAfter(arguments, QStringLiteral("--listen")));
    }
    if (mode == QLatin1String("worker")) {
        return runWorker(argumentAfter(arguments, QStringLiteral("--listen")));
    }
    std::cerr << "usage: veltra-singbox-daemon service status|install --listen ADDR|start|uninstall"
                 " | run --listen ADDR | worker --listen ADDR" << std::endl;
    return 1;
}
