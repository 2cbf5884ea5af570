#pragma once

#include "domain/src/entity/client_log_buffer.h"
#include "domain/src/entity/client_log_enums.h"
#include "domain/src/use_cases/client_log/clear_client_logs_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_buffer_use_case.h"
#include "domain/src/use_cases/client_log/save_client_log_use_case.h"
#include "domain/src/use_cases/client_log/send_client_logs_use_case.h"
#include "engine/include/veltra/engine.h"
#include "shared/async/clock.h"
#include "tavix_app/app/logic/app_event_bus.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavix {

class AppConfigSource;
class ClientLogAppInfoService;
class SerialQueue;

// Turns the application's happenings into client-log records, filtered by the level the remote
// configuration sets, and appends them one at a time to the stored buffer. Inactive until the
// configuration switches client logging on. Recording never blocks or fails its caller.
class ClientLogService final : public QObject {
    Q_OBJECT
public:
    struct UseCases {
        SaveClientLogUseCase save;
        ClearClientLogsUseCase clear;
        ReadClientLogBufferUseCase readBuffer;
        SendClientLogsUseCase send;
    };

    static constexpr qint64 minBufferBytes = 262144;
    static constexpr qint64 maxBufferBytes = 52428800;
    static constexpr qint64 minBatchEntries = 10;
    static constexpr qint64 maxBatchEntries = 5000;
    static constexpr qint64 minBatchBytes = 16384;
    static constexpr qint64 maxBatchBytes = 1048576;
    static constexpr qint64 errorReportIntervalMs = 300'000;

    ClientLogService(AppEventBus& bus, AppConfigSource& config, UseCases useCases,
                     std::shared_ptr<ClientLogAppInfoService> appInfo, const Clock& clock, QObject* parent = nullptr);
    ~ClientLogService() override;

    // Subscribes to the bus and follows the configuration; a second call does nothing.
    void initialize();

    void logLaunch(const QDateTime& launchTime);
    void logWindowEvent(const QString& name);
    void logOnLifecycleChanged(veltra::AppLifecycleState state);
    void logScreen(const QString& screen, const std::optional<QString>& previous);

    // Each waits only for the writes queued before the call. count and readBuffer fail with the
    // store's failure; send never fails.
    QCoro::Task<qint64> count();
    QCoro::Task<std::optional<ClientLogBuffer>> readBuffer();
    QCoro::Task<ClientLogSendResult> send(ClientLogSendReason reason);

    // Set by the screen tracker; stamped on the records that carry a screen.
    void setCurrentScreen(std::optional<QString> screen) { m_currentScreen = std::move(screen); }
    const std::optional<QString>& currentScreen() const { return m_currentScreen; }

    bool isEnabled() const { return m_enabled; }
    ClientLogLevel minimumLevel() const { return m_minimumLevel; }
    qint64 bufferMaxBytes() const { return m_bufferMaxBytes; }
    qint64 batchMaxEntries() const { return m_batchMaxEntries; }
    qint64 batchMaxBytes() const { return m_batchMaxBytes; }
    const QString& sessionId() const { return m_sessionId; }

signals:
    // Once after each stored record, from within the write.
    void savedRecords();

private:
    void applyConfig();
    void onEvent(const AppEvent& event);
    void record(const QString& name, ClientLogType type, std::optional<QJsonObject> data = std::nullopt,
                bool includeScreen = true, ClientLogLevel level = ClientLogLevel::info,
                std::optional<QDateTime> timestamp = std::nullopt);
    void enqueue(std::function<QCoro::Task<>()> job);
    void startHeldWrites();
    QCoro::Task<> runJob(std::function<QCoro::Task<>()> job);
    QCoro::Task<> writesSoFar();
    void reportWriteFailure(std::exception_ptr error);

    AppEventBus* m_bus;
    AppConfigSource* m_config;
    std::shared_ptr<UseCases> m_useCases;
    std::shared_ptr<ClientLogAppInfoService> m_appInfo;
    const Clock* m_clock;

    bool m_enabled = false;
    ClientLogLevel m_minimumLevel = ClientLogLevel::info;
    qint64 m_bufferMaxBytes = 5242880;
    qint64 m_batchMaxEntries = 500;
    qint64 m_batchMaxBytes = 262144;
    QString m_sessionId;
    bool m_background = false;
    std::optional<QString> m_currentScreen;
    std::unique_ptr<SerialQueue> m_writes;  // the write chain
    std::vector<std::function<QCoro::Task<>()>> m_held;  // writes of this loop pass, not yet on the chain
    Stopwatch m_stopwatch;
    std::optional<qint64> m_lastErrorReportMs;
    std::optional<AppEventBus::Subscription> m_subscription;
    QMetaObject::Connection m_configConnection;
};

}  // namespace tavix
