/*
 * Follows the router and records a log entry whenever the current screen changes, with the screen
 * before it. The tracker listens to the router and reports to the log service, which also keeps
 * the current screen for other records. The tests drive the router by path and read the result as
 * short strings from the fake repository.
 */
#include "tavix_app/app/client_logs/client_screen_log_tracker.h"

#include "tavix_app/router.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/client_log_harness.h"

#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::ClientLogHarness;

namespace {

class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.service.initialize();
        h.config.setLogs(ClientLogHarness::enabledLogs());
    }

    // Writes each record as its name, followed by "<" and the previous screen if there is one:
    // home reached from splash becomes "home<splash".
    QStringList screens() const
    {
        QStringList list;
        for (const auto& append : h.repository->appends) {
            const auto from = append.record.data ? append.record.data->value(QStringLiteral("from")).toString() : QString();
            list << append.record.name + (from.isEmpty() ? QString() : QStringLiteral("<") + from);
        }
        return list;
    }

    ClientLogHarness h;
    // Router and service come before the tracker, which holds references to both.
    Router router{desktopRouteTable({})};
    ClientScreenLogTracker tracker{router, h.service};
};

TEST_F(TrackerTest, RecordsEachChangeOfScreenWithTheOneBefore)
{
    // The router already stands at splash, so initializing records that screen at once, without a
    // previous one.
    tracker.initialize();
    tracker.initialize();  // once only
    router.go(QStringLiteral("/home"));
    router.go(QStringLiteral("/servers"));
    // New arguments on the same route are not a change of screen, so this call adds no record.
    router.go(QStringLiteral("/servers"), QVariantMap{{QStringLiteral("isNotBackground"), true}});  // same route again
    router.go(QStringLiteral("/home"));
    h.settle();
    EXPECT_EQ(screens(), (QStringList{QStringLiteral("splash"), QStringLiteral("home<splash"),
                                      QStringLiteral("servers<home"), QStringLiteral("home<servers")}));
    EXPECT_EQ(h.repository->appends.back().record.screen, QStringLiteral("home"));
    EXPECT_EQ(h.service.currentScreen(), QStringLiteral("home"));
}

TEST_F(TrackerTest, UnknownOrUntrackedLocationClearsTheScreen)
{
    tracker.initialize();
    router.go(QStringLiteral("/home"));
    router.go(QStringLiteral("/nowhere"));
    // An unknown path clears the current screen, so later records don't name a page that was left.
    EXPECT_EQ(h.service.currentScreen(), std::nullopt);
    router.go(QStringLiteral("/home"));  // recorded again, without a previous screen
    h.settle();
    // mid(1) skips the splash record made by initialize(). The second home has no origin because
    // the unknown path in between cleared it.
    EXPECT_EQ(screens().mid(1), (QStringList{QStringLiteral("home<splash"), QStringLiteral("home")}));
}

}  // namespace
