/*
 * Tests when stored log records are sent: at launch, at a record threshold, at a regular interval
 * and on return to the foreground. A harness provides the log service, the configuration, timers
 * that a test advances by hand, and a repository that notes each send with its reason. Tests
 * change the configuration, add records or move the clock, and then read the reasons back in
 * order.
 */
#include "tavix_app/app/client_logs/client_log_delivery_coordinator.h"

#include "tavix_app/testing/client_log_harness.h"

#include <gtest/gtest.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::ClientLogHarness;

namespace {

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override { h.service.initialize(); }

    // The default threshold of 10 is the lowest the coordinator accepts, which keeps the number of
    // records needed small.
    AppLogsConfig logs(qint64 threshold = 10, qint64 intervalSec = 300)
    {
        AppLogsConfig config = ClientLogHarness::enabledLogs();
        config.flushThresholdEntries = threshold;
        config.flushIntervalSec = intervalSec;
        return config;
    }

    // The configuration is in place before the coordinator starts, so an enabled one gives the
    // launch send straight away.
    void start(const AppLogsConfig& config)
    {
        h.config.setLogs(config);
        coordinator.start();
        h.settle();
    }

    void record(int times)
    {
        for (int i = 0; i < times; ++i) {
            h.service.logWindowEvent(QStringLiteral("focus"));
            // Settling after each record lets the coordinator react to every single count, so a
            // test can stop exactly one short of the threshold.
            h.settle();
        }
    }

    QList<ClientLogSendReason> reasons() const
    {
        QList<ClientLogSendReason> list;
        for (const auto& send : h.repository->sends) {
            list << send.reason;
        }
        return list;
    }

    ClientLogHarness h;
    // Built from parts of the harness, so it must stay declared after h, which then also outlives
    // it.
    ClientLogDeliveryCoordinator coordinator{h.service, h.config, h.timers};
};

TEST_F(DeliveryTest, ThresholdAndIntervalAreClamped)
{
    struct Case {
        qint64 threshold, interval, wantThreshold, wantInterval;
    };
    coordinator.start();
    // Thresholds are held within 10 to 5000 and intervals within 30 to 86400 seconds: 1 and 5 rise
    // to 10 and 30, 10000 and 100000 fall to 5000 and 86400, and 250 and 600 pass unchanged.
    for (const Case& c : {Case{1, 5, 10, 30}, Case{10000, 100000, 5000, 86400}, Case{250, 600, 250, 600}}) {
        h.config.setLogs(logs(c.threshold, c.interval));
        EXPECT_EQ(coordinator.threshold(), c.wantThreshold);
        EXPECT_EQ(coordinator.intervalSec(), c.wantInterval);
    }
}

TEST_F(DeliveryTest, ThresholdSendsOnceUntilTheCountDropsOrATickOrAForegroundReturn)
{
    start(logs());
    ASSERT_EQ(reasons(), QList{ClientLogSendReason::launch});

    record(9);
    EXPECT_EQ(h.repository->sends.size(), 1u);
    record(1);  // the 10th stored record
    EXPECT_EQ(reasons().last(), ClientLogSendReason::threshold);
    EXPECT_FALSE(coordinator.thresholdTriggered());  // the upload emptied the buffer

    // A deferred send leaves the records in the buffer, so from here the count only grows and the
    // threshold flag stays set.
    h.repository->sendResult = ClientLogSendResult::deferred;
    record(10);
    EXPECT_EQ(h.repository->sends.size(), 3u);
    EXPECT_TRUE(coordinator.thresholdTriggered());
    record(5);  // still at or above the threshold: no further threshold send
    EXPECT_EQ(h.repository->sends.size(), 3u);

    h.timers.advance(300s);  // a periodic tick clears the flag
    h.settle();
    EXPECT_EQ(reasons().mid(3, 1), QList{ClientLogSendReason::periodic});
    // The periodic send was deferred too, so the buffer is still above the threshold and one more
    // record is enough to trigger again.
    record(1);
    EXPECT_EQ(reasons().last(), ClientLogSendReason::threshold);
    // Remembering the count lets the check below see only what the hide and return caused, which
    // must be exactly one send.
    const auto sendsBefore = h.repository->sends.size();

    coordinator.onLifecycleChanged(veltra::AppLifecycleState::hidden);
    coordinator.onLifecycleChanged(veltra::AppLifecycleState::resumed);
    h.settle();
    EXPECT_EQ(reasons().mid(int(sendsBefore)), QList{ClientLogSendReason::foreground});
    record(1);  // the foreground return cleared the flag too
    EXPECT_EQ(reasons().last(), ClientLogSendReason::threshold);
}

TEST_F(DeliveryTest, OnlyAChangedIntervalRestartsTheTimer)
{
    start(logs(10, 60));
    h.timers.advance(60s);
    EXPECT_EQ(reasons().last(), ClientLogSendReason::periodic);
    EXPECT_EQ(h.repository->sends.size(), 2u);

    h.timers.advance(30s);               // t = 90
    h.config.setLogs(logs(20, 60));      // same interval: the timer keeps its schedule
    h.timers.advance(30s);               // t = 120
    // The tick at 120 shows that the schedule was kept; a restart at 90 would have moved it to 150
    // and left two sends here.
    EXPECT_EQ(h.repository->sends.size(), 3u);

    h.timers.advance(30s);               // t = 150
    h.config.setLogs(logs(20, 120));     // restarted: next tick at 270, none at 180
    h.timers.advance(30s);
    EXPECT_EQ(h.repository->sends.size(), 3u);
    // Moves the clock from 180 to 270, exactly where the restarted timer is due.
    h.timers.advance(90s);
    EXPECT_EQ(h.repository->sends.size(), 4u);
}

TEST_F(DeliveryTest, SwitchingOffCancelsTheTimerAndTheLaunchSendHappensOncePerProcess)
{
    AppLogsConfig off = logs();
    off.enabled = false;
    start(off);  // not yet enabled: no launch send
    EXPECT_TRUE(h.repository->sends.empty());
    EXPECT_EQ(h.timers.activeTimers(), 0);

    h.config.setLogs(logs());  // first enabled much later: that send is still the launch send
    h.settle();
    EXPECT_EQ(reasons(), QList{ClientLogSendReason::launch});
    EXPECT_EQ(h.timers.activeTimers(), 1);

    h.config.setLogs(off);
    EXPECT_EQ(h.timers.activeTimers(), 0);
    // While delivery is off there is no interval at all, rather than the last one used.
    EXPECT_FALSE(coordinator.intervalSec().has_value());
    h.config.setLogs(logs());
    h.settle();
    EXPECT_EQ(h.timers.activeTimers(), 1);
    // Switching on again brings the timer back but no second launch send.
    EXPECT_EQ(reasons(), QList{ClientLogSendReason::launch});
}

TEST_F(DeliveryTest, ForegroundSendNeedsAnEarlierHide)
{
    start(logs());
    coordinator.onLifecycleChanged(veltra::AppLifecycleState::resumed);
    h.settle();
    EXPECT_EQ(h.repository->sends.size(), 1u);
    coordinator.onLifecycleChanged(veltra::AppLifecycleState::hidden);
    coordinator.onLifecycleChanged(veltra::AppLifecycleState::resumed);
    // The first return used up the hide, so this second one sends nothing.
    coordinator.onLifecycleChanged(veltra::AppLifecycleState::resumed);
    h.settle();
    EXPECT_EQ(reasons(), (QList{ClientLogSendReason::launch, ClientLogSendReason::foreground}));
}

}  // namespace
