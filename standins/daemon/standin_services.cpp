/*
 * Carries out the daemon's gRPC calls on the engine. StartService and StopService record their
 * name, then look up the scripted fault, and reach the engine only when none applies; a refused
 * call is thus counted but changes nothing. Status and group streams wait on the engine's change
 * mark through follow(), while the traffic stream writes at a fixed interval. A stream or a held
 * call occupies its handler until the caller cancels, a write fails or, for held calls, the time
 * limit passes.
 */
#include "standins/daemon/standin_services.h"

#include "standins/daemon/standin_control.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace standin {

namespace {

// Cancelling a call does not wake the engine's waiters, so this is also about how long a cancelled
// caller can go unnoticed.
constexpr int pollMs = 100;
constexpr int trafficIntervalMs = 250;
constexpr int holdLimitMs = 120000;
// These two apply when the fault script gives no delay of its own.
constexpr int startDelayMs = 300;
constexpr int stopDelayMs = 200;

QString textOr(const char* key, const QString& fallback)
{
    const QString text = controlText(key);
    return text.isEmpty() ? fallback : text;
}

// Writes the stream's message whenever the engine changes, until the caller goes away.
template <typename Message>
grpc::Status follow(grpc::ServerContext* context, grpc::ServerWriter<Message>* writer, const StandinEngine& engine,
                    const std::function<Message()>& snapshot)
{
    // Read before the snapshot: a change between the two makes the wait below return at once. In
    // the other order that change could go unsent until a later pass.
    std::uint64_t mark = engine.changeMark();
    std::string last;
    bool first = true;
    while (!context->IsCancelled()) {
        const Message message = snapshot();
        const std::string bytes = message.SerializeAsString();
        // The mark moves for any engine change, so a new selection also wakes the service status
        // stream, whose message is still the same; comparing bytes keeps it from being sent twice.
        // `first` is needed because an empty Groups message serializes to no bytes, which equals
        // the initial `last`.
        if (first || bytes != last) {
            if (!writer->Write(message)) {
                break;
            }
            last = bytes;
            first = false;
        }
        // The result does not matter: after a timeout the snapshot is the same and nothing is
        // written, but the loop gets to check for cancellation.
        engine.waitForChange(mark, pollMs);
        mark = engine.changeMark();
    }
    return grpc::Status::OK;
}

struct ExecutableIdentity {
    qint64 size = 0;
    qint64 modTimeUnix = 0;
};

ExecutableIdentity& ownExecutable()
{
    // Holds zeros until recordOwnExecutable() has run. It is read without a lock, so that call
    // belongs before the server takes requests.
    static ExecutableIdentity identity;
    return identity;
}

}  // namespace

void recordOwnExecutable()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    // Milliseconds are cut to whole seconds: 5999 becomes 5.
    ownExecutable() = {self.size(), self.lastModified().toMSecsSinceEpoch() / 1000};
}

void holdUntilCancelled(grpc::ServerContext* context)
{
    // Checks every 100 ms, at most 1200 times. With a null context there is nothing to cancel, and
    // only the limit of two minutes ends the wait.
    for (int waited = 0; waited < holdLimitMs && (context == nullptr || !context->IsCancelled()); waited += pollMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

grpc::Status StartedServiceImpl::SubscribeServiceStatus(grpc::ServerContext* context, const Empty*,
                                                        grpc::ServerWriter<daemon::ServiceStatus>* writer)
{
    return follow<daemon::ServiceStatus>(context, writer, *m_engine, [this] { return m_engine->status(); });
}

grpc::Status StartedServiceImpl::SubscribeStatus(grpc::ServerContext* context, const daemon::SubscribeStatusRequest*,
                                                 grpc::ServerWriter<daemon::Status>* writer)
{
    while (!context->IsCancelled()) {
        // traffic() advances the totals as it is read, so two subscribers make them grow twice as
        // fast.
        if (!writer->Write(m_engine->traffic())) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(trafficIntervalMs));
    }
    return grpc::Status::OK;
}

grpc::Status StartedServiceImpl::SubscribeGroups(grpc::ServerContext* context, const Empty*,
                                                 grpc::ServerWriter<daemon::Groups>* writer)
{
    return follow<daemon::Groups>(context, writer, *m_engine, [this] { return m_engine->groups(); });
}

grpc::Status StartedServiceImpl::URLTest(grpc::ServerContext*, const daemon::URLTestRequest* request, Empty*)
{
    recordCall("URLTest");
    // The field is named for an outbound, but the engine compares it with the group's tag. The
    // call returns only after the members have been tested.
    const std::string problem = m_engine->urlTest(request->outboundtag());
    return problem.empty() ? grpc::Status::OK : grpc::Status(grpc::StatusCode::NOT_FOUND, problem);
}

grpc::Status StartedServiceImpl::SelectOutbound(grpc::ServerContext*, const daemon::SelectOutboundRequest* request, Empty*)
{
    recordCall("SelectOutbound");
    const std::string problem = m_engine->select(request->grouptag(), request->outboundtag());
    return problem.empty() ? grpc::Status::OK : grpc::Status(grpc::StatusCode::NOT_FOUND, problem);
}

grpc::Status StartedServiceImpl::CloseAllConnections(grpc::ServerContext*, const Empty*, Empty*)
{
    // The line in the log is the whole effect; the engine keeps no connections to close.
    recordCall("CloseAllConnections");
    return grpc::Status::OK;
}

grpc::Status ManagedServiceImpl::StopService(grpc::ServerContext* context, const Empty*, Empty*)
{
    recordCall("StopService");
    const QString fault = controlText("stopService");
    if (fault == QLatin1String("hang")) {
        holdUntilCancelled(context);
        // Also reached when the time limit passes, so a caller that never cancels gets this status
        // after two minutes.
        return grpc::Status(grpc::StatusCode::CANCELLED, "stop abandoned");
    }
    if (fault == QLatin1String("fail")) {
        return grpc::Status(grpc::StatusCode::INTERNAL, textOr("stopMessage", QStringLiteral("stop failed")).toStdString());
    }
    // OK means that STOPPING has been set, not that the engine is idle; IDLE follows on the status
    // stream after the delay.
    m_engine->stop(controlNumber("stopDelayMs", stopDelayMs));
    return grpc::Status::OK;
}

grpc::Status ControlServiceImpl::StartService(grpc::ServerContext* context,
                                              const singbox_desktop::StartServiceRequest* request, Empty*)
{
    recordCall("StartService");
    const QString fault = controlText("startService");
    if (fault == QLatin1String("hang")) {
        holdUntilCancelled(context);
        return grpc::Status(grpc::StatusCode::CANCELLED, "start abandoned");
    }
    if (fault == QLatin1String("refuse")) {
        return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION,
                            textOr("startMessage", QStringLiteral("start refused")).toStdString());
    }
    const QString config = QString::fromStdString(request->configcontent());
    // Has to come before the engine, whose start() does not look at parse errors: broken text
    // would give an empty outbound list and still reach STARTED.
    if (const auto problem = configProblem(config)) {
        return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, problem->toStdString());
    }
    // The script is read here, once per start. Changing it afterwards does not alter the outcome
    // or the delay of a start already under way.
    m_engine->start(config, controlText("afterStart"), textOr("fatalMessage", QStringLiteral("engine failed")),
                    controlNumber("startDelayMs", startDelayMs));
    return grpc::Status::OK;
}

grpc::Status ControlServiceImpl::GetDaemonInfo(grpc::ServerContext* context, const Empty*,
                                               singbox_desktop::DaemonInfo* info)
{
    recordCall("GetDaemonInfo");
    const QString fault = controlText("daemonInfo");
    if (fault == QLatin1String("slow")) {
        holdUntilCancelled(context);
        return grpc::Status(grpc::StatusCode::CANCELLED, "info abandoned");
    }
    info->set_version("standin-1.0");
    info->set_apiversion(1);
    if (fault == QLatin1String("wrong")) {
        return grpc::Status::OK;  // size and time 0: a daemon that does not know itself
    }
    info->set_executablesize(ownExecutable().size);
    info->set_executablemodtimeunix(ownExecutable().modTimeUnix);
    return grpc::Status::OK;
}

grpc::Status ApplicationServiceImpl::CheckConfig(grpc::ServerContext*, const singbox_desktop::ConfigContent* request, Empty*)
{
    // Comes before the real check, so a script can have a valid document rejected. This call is
    // not written to the call log.
    if (controlText("worker") == QLatin1String("rejectConfig")) {
        return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT,
                            textOr("rejectMessage", QStringLiteral("config rejected")).toStdString());
    }
    if (const auto problem = configProblem(QString::fromStdString(request->content()))) {
        return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, problem->toStdString());
    }
    return grpc::Status::OK;
}

}  // namespace standin
