// 1,000 unary GetDaemonInfo calls to the stand-in daemon through the gRPC bridge (results handed
// to the event loop, awaited by a coroutine), against the same calls with the blocking generated
// stub on a plain thread, in one run. Prints both times and their ratio (goal: at most 1.5).
#include "shared/async/completion.h"
#include "shared/async/timer_service.h"
#include "veltra_singbox_client/src/grpc/daemon_channel.h"
#include "veltra_singbox_client/src/grpc/grpc_bridge.h"

#include "singbox_desktop.grpc.pb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>

namespace {

constexpr int calls = 1000;
using google::protobuf::Empty;
using singbox_desktop::DaemonInfo;

// The stub and done are copied into the coroutine, but bridge is a reference and must outlive it.
// Completing the copy of done is what ends the caller's wait in bridgeMs.
QCoro::Task<> bridgeCalls(tavix::GrpcBridge& bridge, std::shared_ptr<singbox_desktop::ControlService::Stub> stub,
                          tavix::Completion<> done)
{
    // Adapts the stub's callback call to the form unaryCall takes. gRPC needs the context, request
    // and response to stay alive until the callback has run.
    const tavix::UnaryStart<Empty, DaemonInfo> start = [stub](grpc::ClientContext* context, const Empty* request,
                                                              DaemonInfo* response, std::function<void(grpc::Status)> callback) {
        stub->async()->GetDaemonInfo(context, request, response, std::move(callback));
    };
    for (int i = 0; i < calls; ++i) {
        // Awaiting each call before starting the next keeps one in flight at a time, like the
        // blocking loop. The 3,000 ms match that loop's 3 second deadline.
        auto call = tavix::unaryCall<Empty, DaemonInfo>(bridge, Empty(), start, std::chrono::milliseconds(3000));
        co_await std::move(call);
    }
    done.complete();
}

// The clock runs inside the worker, so starting the thread and making the stub are not counted.
// join() ends the thread before elapsed is read, so the plain double needs no lock.
double blockingMs(const std::shared_ptr<grpc::Channel>& channel)
{
    double elapsed = 0;
    std::thread worker([&] {
        auto stub = singbox_desktop::ControlService::NewStub(channel);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i) {
            // A ClientContext serves one call only, and the deadline is a point in time, so both
            // are made anew for each call.
            grpc::ClientContext context;
            context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(3));
            Empty request;
            DaemonInfo response;
            if (!stub->GetDaemonInfo(&context, request, &response).ok()) {
                std::fprintf(stderr, "blocking call failed\n");
            }
        }
        elapsed = timer.nsecsElapsed() / 1e6;
    });
    worker.join();
    return elapsed;
}

double bridgeMs(const std::shared_ptr<grpc::Channel>& channel, tavix::GrpcBridge& bridge)
{
    std::shared_ptr<singbox_desktop::ControlService::Stub> stub = singbox_desktop::ControlService::NewStub(channel);
    tavix::Completion<> done;
    QElapsedTimer timer;
    timer.start();
    // The coroutine runs at once up to its first wait and goes on without the returned task; done
    // reports its end.
    bridgeCalls(bridge, stub, done);
    while (!done.isDone()) {
        // Sleeps until an event arrives instead of spinning. The bridge's results come in through
        // this loop, so without it the coroutine would never resume.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir runtime;
    // Set before the daemon is started, because child processes inherit the environment. The
    // uninstall commands run with the same values.
    qputenv("VELTRA_DAEMON_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("VELTRA_DAEMON_OWNER_PID", QByteArray::number(QCoreApplication::applicationPid()));
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe is closed again so that the daemon can
    // listen on that address.
    probe.listen(QHostAddress::LocalHost, 0);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    const QString daemon = QStringLiteral(TAVIX_DAEMON_STANDIN_PATH);
    if (QProcess::execute(daemon, {QStringLiteral("service"), QStringLiteral("install"), QStringLiteral("--listen"), address}) != 0) {
        std::fprintf(stderr, "cannot start the stand-in daemon\n");
        return 1;
    }
    auto channel = tavix::createDaemonChannel(address);
    // The install command may return before the daemon accepts calls, so this waits up to 10
    // seconds. It also keeps connecting out of the timings.
    if (!channel->WaitForConnected(std::chrono::system_clock::now() + std::chrono::seconds(10))) {
        std::fprintf(stderr, "stand-in daemon did not come up\n");
        // The daemon is not a child held by this program, so every way out after a successful
        // install has to uninstall it.
        QProcess::execute(daemon, {QStringLiteral("service"), QStringLiteral("uninstall")});
        return 1;
    }
    tavix::QtTimerService timers;
    // The bridge is given timers by reference; declared later, it is destroyed first.
    tavix::GrpcBridge bridge(timers);

    // Warm both paths up once, then measure each twice and keep the better run.
    blockingMs(channel);
    bridgeMs(channel, bridge);
    const double blocking = std::min(blockingMs(channel), blockingMs(channel));
    const double bridged = std::min(bridgeMs(channel, bridge), bridgeMs(channel, bridge));

    QProcess::execute(daemon, {QStringLiteral("service"), QStringLiteral("uninstall")});
    std::printf("daemon_bridge: %d GetDaemonInfo calls\n", calls);
    // Milliseconds times 1,000 over the number of calls gives microseconds per call: 250 ms for
    // 1,000 calls is 250 us.
    std::printf("  blocking stub on a thread: %8.2f ms (%6.1f us/call)\n", blocking, blocking * 1000 / calls);
    std::printf("  bridge to the event loop:  %8.2f ms (%6.1f us/call)\n", bridged, bridged * 1000 / calls);
    std::printf("RESULT daemon_bridge_get_daemon_info ratio=%.2f (bridge %.1f us vs blocking stub %.1f us per call; goal <= 1.5)\n",
                bridged / blocking, bridged * 1000 / calls, blocking * 1000 / calls);
    return 0;
}
