#pragma once

#include "data/testing/standin_service_test.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <QObject>

#include <chrono>

namespace tavix::testing {

// The program's stores against the stand-in service: English texts, the desktop router behind a
// navigation facade whose overlay host is ready, and the account's notifications and events
// recorded. A test's own SetUp returns when this one skipped.
class ShellStandinTest : public StandinServiceTest {
public:
    void SetUp() override
    {
        StandinServiceTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        navigation.setRouter(&router);
    }

    void TearDown() override
    {
        LocalizationScope::instance().reset();
        StandinServiceTest::TearDown();
    }

    // Runs a store action to its end. Virtual time jumps only over the stores' own short waits,
    // never towards a request's time-out: a slow machine must not make a live request time out.
    template <typename T>
    void settle(QCoro::Task<T> task)
    {
        using namespace std::chrono_literals;
        Started<T> started(std::move(task));
        pumpUntil([&]() {
            const auto due = timers->nextDueIn();
            if (!started.done() && due && *due <= 1s) {
                timers->advance(*due);
            }
            return started.done();
        });
        ASSERT_TRUE(started.done());
        started.rethrow();
    }

    const AppLocalizations& en() const { return *AppLocalizations::of(); }

    FakeFrameScheduler frames;
    Router router{desktopRouteTable({})};
    NavigationService navigation{*timers, &frames};
    QObject host;
    FakeAccountNotifications notifications;
    RecordingEventSink events;
};

}  // namespace tavix::testing
