/*
 * Turns application events and direct calls into log records and writes them to the store in
 * order. `record` filters and stamps a record, `enqueue` holds its write until the event loop
 * turns, and `startHeldWrites` passes the held jobs to a serial queue. Reading, counting and
 * sending first wait for the writes recorded so far. Jobs own the use cases through a shared
 * pointer, so a write can finish after the service is gone. The configuration sets the switch, the
 * level and the size limits, and turning logging off also empties the store.
 */
#include "tavix_app/app/client_logs/client_log_service.h"

#include "shared/async/serial_queue.h"
#include "shared/async/spawn.h"
#include "shared/errors/describe_error.h"
#include "shared/errors/remote_exception.h"
#include "shared/log/log.h"
#include "tavix_app/app/app_config/app_config_source.h"
#include "tavix_app/app/client_logs/client_log_app_info_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <utility>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace tavix {

namespace {

const QString logName = QStringLiteral("ClientLogService");

// `logoutFinished` has no record; `onEvent` drops it beforehand, so the empty name is not written.
QString authRecordName(AuthEventType type)
{
    switch (type) {
    case AuthEventType::loginStarted: return QStringLiteral("login_start");
    case AuthEventType::login: return QStringLiteral("login_success");
    case AuthEventType::loginFailed: return QStringLiteral("login_failed");
    case AuthEventType::logoutStarted: return QStringLiteral("logout_start");
    case AuthEventType::logoutSucceeded: return QStringLiteral("logout_success");
    case AuthEventType::logoutFailed: return QStringLiteral("logout_failed");
    case AuthEventType::logoutFinished: break;
    }
    return {};
}

QString vpnRecordName(VpnEventType type)
{
    switch (type) {
    case VpnEventType::connectStarted: return QStringLiteral("connect_start");
    case VpnEventType::connectFinished: return QStringLiteral("connect_finish");
    case VpnEventType::stageStarted: return QStringLiteral("stage_start");
    case VpnEventType::stageFinished: return QStringLiteral("stage_finish");
    case VpnEventType::disconnectStarted: return QStringLiteral("disconnect_start");
    case VpnEventType::disconnectFinished: return QStringLiteral("disconnect_finish");
    case VpnEventType::disconnected: return QStringLiteral("disconnected");
    case VpnEventType::connectionFault: return QStringLiteral("connection_fault");
    }
    return {};
}

// An absent value leaves the key out, so a reader can tell "unknown" from false or 0.
template <typename T>
void putIf(QJsonObject& data, const char* key, const std::optional<T>& value)
{
    if (value) {
        data.insert(QLatin1String(key), *value);
    }
}

QJsonObject vpnData(const VpnAppEvent& event)
{
    QJsonObject data;
    putIf(data, "attempt_id", event.attemptId);
    putIf(data, "server_id", event.serverId);
    putIf(data, "auto", event.isAuto);
    putIf(data, "status", event.status);
    putIf(data, "duration_ms", event.durationMs);
    putIf(data, "stage", event.stage);
    putIf(data, "result", event.result);
    putIf(data, "error_type", event.errorType);
    putIf(data, "error_kind", event.errorKind);
    putIf(data, "stack", event.stack);
    // HTTP status codes start at 100, so a smaller number is no server answer: 503 is written, 0
    // is not.
    if (event.httpStatus && *event.httpStatus >= 100) {
        data.insert(QStringLiteral("http_status"), *event.httpStatus);
    }
    putIf(data, "backend_notified", event.backendNotified);
    putIf(data, "reconnect", event.reconnect);
    return data;
}

QString typeNameOf(const std::type_info& type)
{
#if defined(__GNUG__)
    int status = 0;
    // GCC and Clang give a mangled name, for example "St13runtime_error" for `std::runtime_error`.
    // The readable text is allocated with malloc, so it is copied and then freed; if demangling
    // fails the raw name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr) {
        QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
#endif
    return QString::fromUtf8(type.name());
}

// The name of the failure's type, and its stack when it carries one.
std::pair<QString, std::optional<StackTrace>> describeFailure(std::exception_ptr error)
{
    // The first matching handler wins, so the specific type stands before `std::exception`.
    // `typeid` on the caught reference yields the actual derived type. The pointer must not be
    // null, which `runJob` checks.
    try {
        std::rethrow_exception(error);
    } catch (const RemoteException& e) {
        return {QStringLiteral("RemoteException"), e.stack() ? std::optional(StackTrace(*e.stack())) : std::nullopt};
    } catch (const std::exception& e) {
        return {typeNameOf(typeid(e)), std::nullopt};
    } catch (...) {
        return {QStringLiteral("unknown"), std::nullopt};
    }
}

// Turns a failed result into an exception, so that store failures in a queued job all reach the
// single handler in `runJob`.
template <typename T>
T valueOrThrow(Either<T> result)
{
    if (!result) {
        throw result.error();
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*result);
    }
}

}  // namespace

// A new session id is made for each service object, which ties together the records of one run.
// The bus, the configuration and the clock are not owned and must outlive the service.
ClientLogService::ClientLogService(AppEventBus& bus, AppConfigSource& config, UseCases useCases,
                                   std::shared_ptr<ClientLogAppInfoService> appInfo, const Clock& clock,
                                   QObject* parent)
    : QObject(parent),
      m_bus(&bus),
      m_config(&config),
      m_useCases(std::make_shared<UseCases>(std::move(useCases))),
      m_appInfo(std::move(appInfo)),
      m_clock(&clock),
      m_sessionId(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_writes(std::make_unique<SerialQueue>()),
      m_stopwatch(clock)
{
}

ClientLogService::~ClientLogService() = default;

void ClientLogService::initialize()
{
    // A second call would otherwise subscribe again and record every event twice.
    if (m_subscription) {
        return;
    }
    m_subscription = m_bus->stream().listen([this](const AppEvent& event) { onEvent(event); });
    // A record of the program's last loop pass is written before it ends.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &ClientLogService::startHeldWrites);
    }
    // Connected directly and run at once: start-up records the launch right after a configuration arrives.
    m_configConnection = connect(m_config, &AppConfigSource::configChanged, this, &ClientLogService::applyConfig,
                                 Qt::DirectConnection);
    // Picks up a configuration that was there before the connection.
    applyConfig();
}

void ClientLogService::applyConfig()
{
    const auto config = m_config->config();
    if (!config) {
        return;
    }
    const AppLogsConfig& logs = config->config.logs;
    m_enabled = logs.enabled;
    m_minimumLevel = logs.level;
    // Limits are forced into their range here, so the rest of the code can use the members without
    // further checks.
    m_bufferMaxBytes = std::clamp(logs.bufferMaxBytes, minBufferBytes, maxBufferBytes);
    m_batchMaxEntries = std::clamp(logs.batchMaxEntries, minBatchEntries, maxBatchEntries);
    m_batchMaxBytes = std::clamp(logs.batchMaxBytes, minBatchBytes, maxBatchBytes);
    if (!m_enabled) {
        auto useCases = m_useCases;
        // Queued behind the writes already held, so records taken just before the switch-off are
        // erased too instead of landing in an emptied store.
        enqueue([useCases]() -> QCoro::Task<> { valueOrThrow(co_await useCases->clear.execute()); });
    }
}

// Takes the time from the caller because the launch lies before this call, and leaves the screen
// out. With logging still off the record is dropped, so a configuration has to be applied first.
void ClientLogService::logLaunch(const QDateTime& launchTime)
{
    record(QStringLiteral("launch"), ClientLogType::lifecycle, QJsonObject{{QStringLiteral("cold"), true}}, false,
           ClientLogLevel::info, launchTime.toUTC());
}

void ClientLogService::logWindowEvent(const QString& name)
{
    record(name, ClientLogType::lifecycle);
}

void ClientLogService::logOnLifecycleChanged(veltra::AppLifecycleState state)
{
    // Only real transitions are recorded: repeated `hidden` states give one "background", and a
    // resume without one before it gives nothing. The flag is kept up even while logging is off.
    if (state == veltra::AppLifecycleState::hidden && !m_background) {
        m_background = true;
        record(QStringLiteral("background"), ClientLogType::lifecycle);
    } else if (state == veltra::AppLifecycleState::resumed && m_background) {
        m_background = false;
        record(QStringLiteral("foreground"), ClientLogType::lifecycle);
    }
}

void ClientLogService::logScreen(const QString& screen, const std::optional<QString>& previous)
{
    // Moving from "home" to "settings" gives a record named "settings" with {"from":"home"}; with
    // no previous screen there is no data.
    std::optional<QJsonObject> data;
    if (previous) {
        data = QJsonObject{{QStringLiteral("from"), *previous}};
    }
    record(screen, ClientLogType::screen, data);
}

// Checked here as well as in `record`, to spare building event data that would be thrown away.
// Event kinds other than these three are ignored.
void ClientLogService::onEvent(const AppEvent& event)
{
    if (!m_enabled) {
        return;
    }
    if (const auto* auth = event.as<AuthAppEvent>()) {
        if (auth->type == AuthEventType::logoutFinished) {
            return;
        }
        const bool failed = auth->type == AuthEventType::loginFailed || auth->type == AuthEventType::logoutFailed;
        record(authRecordName(auth->type), ClientLogType::state, std::nullopt, true,
               failed ? ClientLogLevel::error : ClientLogLevel::info);
    } else if (const auto* vpn = event.as<VpnAppEvent>()) {
        record(vpnRecordName(vpn->type), ClientLogType::vpn, vpnData(*vpn), true,
               vpn->failed ? ClientLogLevel::error : ClientLogLevel::info);
    } else if (const auto* http = event.as<HttpAppEvent>()) {
        QJsonObject data{{QStringLiteral("duration_ms"), http->durationMs}};
        if (http->status) {
            data.insert(QStringLiteral("status"), *http->status);
        }
        if (http->error) {
            data.insert(QStringLiteral("error"), *http->error);
        }
        // The level follows the error text, not the status number.
        record(http->name, ClientLogType::http, data, true, http->error ? ClientLogLevel::error : ClientLogLevel::info);
    }
}

void ClientLogService::record(const QString& name, ClientLogType type, std::optional<QJsonObject> data,
                              bool includeScreen, ClientLogLevel level, std::optional<QDateTime> timestamp)
{
    // Relies on the level enumeration being ordered from least to most severe.
    if (!m_enabled || level < m_minimumLevel) {
        return;
    }
    ClientLogRecord record;
    // Time, session and screen are fixed now, since the write happens later and the user may have
    // moved on by then.
    record.timestamp = timestamp ? *timestamp : m_clock->now();
    record.sessionId = m_sessionId;
    record.level = level;
    record.type = type;
    record.name = name;
    record.screen = includeScreen ? m_currentScreen : std::nullopt;
    record.data = std::move(data);
    // The limits of this moment: a later configuration change affects only later records.
    const qint64 bufferMaxBytes = m_bufferMaxBytes;
    const bool overflowMarker = m_minimumLevel != ClientLogLevel::error;

    auto useCases = m_useCases;
    QPointer<ClientLogService> self(this);
    // `valueOrThrow` stops the job on a failed save, so `savedRecords` is emitted only for a
    // stored record. The delivery coordinator uses that signal to check its threshold.
    enqueue([useCases, self, record = std::move(record), bufferMaxBytes, overflowMarker]() -> QCoro::Task<> {
        valueOrThrow(co_await useCases->save.execute(record, bufferMaxBytes, overflowMarker));
        if (self) {
            emit self->savedRecords();
        }
    });
}

void ClientLogService::enqueue(std::function<QCoro::Task<>()> job)
{
    // Written once the loop turns, in order: the code that reported the event (a connection
    // going on to its next step) is not held up by the store.
    m_held.push_back(std::move(job));
    // Only the first held job posts the call: three records in one pass give three jobs and one
    // queued call, which starts them all.
    if (m_held.size() == 1) {
        QMetaObject::invokeMethod(this, &ClientLogService::startHeldWrites, Qt::QueuedConnection);
    }
}

void ClientLogService::startHeldWrites()
{
    // The list is taken out before the loop, so a job added meanwhile goes into a new list and
    // cannot invalidate the iteration. A queued call that finds the list already emptied by
    // `writesSoFar` does nothing.
    for (std::function<QCoro::Task<>()>& job : std::exchange(m_held, {})) {
        spawn(runJob(std::move(job)), logName);
    }
}

// Catches the failure of one write here, so it is reported and does not spread to whoever recorded
// the event.
QCoro::Task<> ClientLogService::runJob(std::function<QCoro::Task<>()> job)
{
    QPointer<ClientLogService> self(this);
    std::exception_ptr error;
    try {
        co_await m_writes->enqueue<void>(std::move(job));
    } catch (...) {
        error = std::current_exception();
    }
    if (error && self) {
        reportWriteFailure(error);
    }
}

void ClientLogService::reportWriteFailure(std::exception_ptr error)
{
    const qint64 now = m_stopwatch.elapsedMs();
    // The first failure is always logged; later ones are dropped until the interval has passed
    // since the last logged one. Dropped failures do not move that time, so a steady stream of
    // them still shows up once per interval.
    if (m_lastErrorReportMs && now - *m_lastErrorReportMs < errorReportIntervalMs) {
        return;
    }
    m_lastErrorReportMs = now;
    // If the failure brings no stack of its own, the stack of this place is logged.
    auto [typeName, stack] = describeFailure(error);
    Log::e(QStringLiteral("Ошибка локальной диагностики: ") + typeName, logName, describeError(error),
           stack ? stack : std::optional(StackTrace::current()));
}

// Puts an empty job behind everything recorded so far; when it completes, the earlier ones are
// done. With two held records the queue runs save, save, marker. Without starting the held writes
// first, the marker would overtake them and the caller would miss the newest records.
QCoro::Task<> ClientLogService::writesSoFar()
{
    startHeldWrites();
    std::function<QCoro::Task<>()> marker = []() -> QCoro::Task<> { co_return; };
    co_await m_writes->enqueue<void>(std::move(marker));
}

QCoro::Task<qint64> ClientLogService::count()
{
    // Copied before the wait, as the service may be gone when it ends. A store failure is thrown
    // to the caller.
    auto useCases = m_useCases;
    co_await writesSoFar();
    co_return valueOrThrow(co_await useCases->readBuffer.count());
}

QCoro::Task<std::optional<ClientLogBuffer>> ClientLogService::readBuffer()
{
    auto useCases = m_useCases;
    co_await writesSoFar();
    co_return valueOrThrow(co_await useCases->readBuffer.execute());
}

// Does nothing but report `disabled` when logging is off. That is tested after each preparatory
// wait, because a configuration can arrive during either one.
QCoro::Task<ClientLogSendResult> ClientLogService::send(ClientLogSendReason reason)
{
    QPointer<ClientLogService> self(this);
    auto useCases = m_useCases;
    // A local owner, because `read` goes on using the object's members after its own wait.
    auto appInfo = m_appInfo;
    co_await writesSoFar();
    if (!self || !m_enabled) {
        co_return ClientLogSendResult::disabled;
    }
    std::optional<ClientLogAppInfo> info;
    try {
        info = co_await appInfo->read();
    } catch (...) {
    }
    // Covers both an exception and an unusable build number; an upload is not attempted without a
    // description of the application.
    if (!info) {
        co_return ClientLogSendResult::unavailable;
    }
    if (!self || !m_enabled) {
        co_return ClientLogSendResult::disabled;
    }
    // The batch limits are read at this point, so a configuration that arrived during the waits
    // above already applies.
    const auto result = co_await useCases->send.execute(*info, m_batchMaxBytes, m_batchMaxEntries, reason);
    // A store that cannot be read gives nothing to send; the send itself never fails outward.
    co_return result ? *result : ClientLogSendResult::unavailable;
}

}  // namespace tavix
