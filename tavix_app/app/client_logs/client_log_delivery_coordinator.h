/*
 * Declares the upload scheduler and the small state it decides from. The object does nothing until
 * `start` connects it to its sources, and the lifecycle state has to be passed in from outside.
 * The flags are changed from several coroutines, so code that waits has to read them again
 * afterwards.
 */
#pragma once

#include "domain/src/entity/client_log_enums.h"
#include "engine/include/veltra/engine.h"
#include "shared/async/timer_service.h"

#include <QObject>

#include <optional>

namespace tavix {

class AppConfigSource;
class ClientLogService;

// Decides when the buffered client log is uploaded: once after launch, periodically, when the
// buffer reaches the threshold, and when the window comes back from the tray.
class ClientLogDeliveryCoordinator final : public QObject {
    Q_OBJECT
public:
    // Bounds for configured values, applied on every configuration so that a stray number can
    // neither flood the server with uploads nor stop them for good.
    static constexpr qint64 minThreshold = 10;
    static constexpr qint64 maxThreshold = 5000;
    static constexpr qint64 minIntervalSec = 30;
    static constexpr qint64 maxIntervalSec = 86400;

    ClientLogDeliveryCoordinator(ClientLogService& service, AppConfigSource& config, TimerService& timers,
                                 QObject* parent = nullptr);

    // Runs once.
    void start();
    void onLifecycleChanged(veltra::AppLifecycleState state);

    bool isEnabled() const { return m_enabled; }
    qint64 threshold() const { return m_threshold; }
    bool thresholdTriggered() const { return m_thresholdTriggered; }
    std::optional<qint64> intervalSec() const { return m_intervalSec; }

private:
    void applyConfig();
    void checkThreshold();
    void startSend(ClientLogSendReason reason);
    QCoro::Task<> checkThresholdAsync();
    QCoro::Task<> sendAsync(ClientLogSendReason reason);

    // Not owned; the service, the configuration source and the timers are supplied by the creator.
    ClientLogService* m_service;
    AppConfigSource* m_config;
    TimerService* m_timers;
    bool m_started = false;
    bool m_enabled = false;
    // In effect until the first configuration arrives, though nothing is sent before that because
    // `m_enabled` starts false.
    qint64 m_threshold = 200;
    // True from the start of a threshold upload until the buffer is found below the limit or
    // another trigger resets it.
    bool m_thresholdTriggered = false;
    bool m_background = false;
    bool m_launchSendPending = true;
    TimerHandle m_timer;
    // The interval the timer runs with, empty while delivery is off.
    std::optional<qint64> m_intervalSec;
};

}  // namespace tavix
