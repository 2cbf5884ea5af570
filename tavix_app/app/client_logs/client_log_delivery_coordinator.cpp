/*
 * Turns configuration changes, saved records, timer ticks and window state into upload requests.
 * Every trigger ends in `startSend`, whose coroutine checks again that delivery is started and
 * enabled. The flag `m_thresholdTriggered` is shared by all paths: it holds back repeated
 * threshold uploads until something gives a reason to try again.
 */
#include "tavix_app/app/client_logs/client_log_delivery_coordinator.h"

#include "shared/async/spawn.h"
#include "tavix_app/app/app_config/app_config_source.h"
#include "tavix_app/app/client_logs/client_log_service.h"

#include <QPointer>

#include <algorithm>

namespace tavix {

namespace {
const QString logName = QStringLiteral("ClientLogDeliveryCoordinator");
}

ClientLogDeliveryCoordinator::ClientLogDeliveryCoordinator(ClientLogService& service, AppConfigSource& config,
                                                           TimerService& timers, QObject* parent)
    : QObject(parent), m_service(&service), m_config(&config), m_timers(&timers)
{
}

void ClientLogDeliveryCoordinator::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    connect(m_service, &ClientLogService::savedRecords, this, &ClientLogDeliveryCoordinator::checkThreshold,
            Qt::DirectConnection);
    connect(m_config, &AppConfigSource::configChanged, this, &ClientLogDeliveryCoordinator::applyConfig,
            Qt::DirectConnection);
    // Handles a configuration that arrived before the connection; with none yet, the signal brings
    // the first one.
    applyConfig();
}

void ClientLogDeliveryCoordinator::applyConfig()
{
    const auto config = m_config->config();
    if (!config) {
        return;
    }
    const AppLogsConfig& logs = config->config.logs;
    m_enabled = logs.enabled;
    // Values outside the range are pulled to its edge: 3 entries become 10, and 9000 become 5000.
    // A changed limit lifts the block, as the buffer has to be judged anew.
    const qint64 threshold = std::clamp(logs.flushThresholdEntries, minThreshold, maxThreshold);
    if (threshold != m_threshold) {
        m_thresholdTriggered = false;
    }
    m_threshold = threshold;
    const qint64 interval = std::clamp(logs.flushIntervalSec, minIntervalSec, maxIntervalSec);
    // Clearing the interval together with the timer lets a later enabling configuration start a
    // new timer.
    if (!m_enabled) {
        m_timer.cancel();
        m_intervalSec.reset();
        m_thresholdTriggered = false;
        return;
    }
    // The timer is kept when the interval is the same; otherwise each configuration refresh would
    // restart the wait and could put off the periodic upload again and again.
    if (!m_timer.isActive() || m_intervalSec != interval) {
        m_intervalSec = interval;
        m_timer = m_timers->periodic(std::chrono::seconds(interval), [this]() {
            m_thresholdTriggered = false;
            startSend(ClientLogSendReason::periodic);
        });
    }
    // Stays pending through disabled configurations, so the launch upload goes out with the first
    // enabled one. It takes the place of the threshold check in that pass.
    if (m_launchSendPending) {
        m_launchSendPending = false;
        startSend(ClientLogSendReason::launch);
    } else {
        checkThreshold();
    }
}

void ClientLogDeliveryCoordinator::onLifecycleChanged(veltra::AppLifecycleState state)
{
    if (state == veltra::AppLifecycleState::hidden) {
        m_background = true;
    } else if (state == veltra::AppLifecycleState::resumed && m_background) {
        // A resume counts only after a `hidden` state, so merely regaining focus does not start an
        // upload.
        m_background = false;
        m_thresholdTriggered = false;
        startSend(ClientLogSendReason::foreground);
    }
}

void ClientLogDeliveryCoordinator::checkThreshold()
{
    if (m_enabled && !m_thresholdTriggered) {
        spawn(checkThresholdAsync(), logName);
    }
}

QCoro::Task<> ClientLogDeliveryCoordinator::checkThresholdAsync()
{
    QPointer<ClientLogDeliveryCoordinator> self(this);
    qint64 count = 0;
    try {
        count = co_await m_service->count();
    } catch (...) {
        co_return;  // the recorder logs its own store failures
    }
    // Everything is tested again because the wait for the count leaves room for a new
    // configuration or for another check that has already started the upload.
    if (!self || !m_enabled || m_thresholdTriggered || count < m_threshold) {
        co_return;
    }
    // Set before sending, so records saved during the upload do not start another one.
    m_thresholdTriggered = true;
    startSend(ClientLogSendReason::threshold);
}

void ClientLogDeliveryCoordinator::startSend(ClientLogSendReason reason)
{
    spawn(sendAsync(reason), logName);
}

QCoro::Task<> ClientLogDeliveryCoordinator::sendAsync(ClientLogSendReason reason)
{
    if (!m_started || !m_enabled) {
        co_return;
    }
    QPointer<ClientLogDeliveryCoordinator> self(this);
    QPointer<ClientLogService> service(m_service);
    qint64 count = 0;
    try {
        co_await service->send(reason);
        if (!service) {
            co_return;
        }
        // Counts what is left after the attempt. With a threshold of 200, a remainder of 30 allows
        // the next threshold upload; 250 left behind keep the block, so each new record does not
        // cause another attempt. The periodic tick or a return to the foreground lifts it.
        count = co_await service->count();
    } catch (...) {
        co_return;  // swallowed; the flag stays as it was
    }
    if (self && count < m_threshold) {
        m_thresholdTriggered = false;
    }
}

}  // namespace tavix
