/*
 * Checks how the navigation service combines routes, a stack of dialogs and a single snack bar
 * slot. Dialog calls are tasks held in Started, so a test can act while a dialog is open and then
 * ask whether its task is done. Time and frames advance only when a test moves the fake timers or
 * runs a frame, which makes delayed showing and hiding exact. Dialogs and snack bars need an
 * attached overlay host, and moves need a router; several tests withhold one of them on purpose.
 */
#include "tavix_app/app/logic/navigation_service.h"

#include "shared/log/log_buffer.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_frame_scheduler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::Started;

namespace {

class NavigationTest : public ::testing::Test {
protected:
    // Host and router are both in place before the first move, so each fixture test starts at
    // /home with no dialog open.
    void SetUp() override
    {
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        navigation.setRouter(&router);
        router.go(QStringLiteral("/home"));
    }

    // The list is ordered from bottom to top, so the last entry is the dialog that pop() closes.
    // Null when none is open.
    DialogSession* topDialog() const
    {
        const QVariantList dialogs = navigation.dialogs();
        return dialogs.isEmpty() ? nullptr : qobject_cast<DialogSession*>(dialogs.last().value<QObject*>());
    }

    Started<QVariant> showDialog(const QString& component = {})
    {
        // The last field makes the dialog dismissible by its barrier.
        return Started<QVariant>(navigation.showAlertDialog(DialogRequest{component, {}, true}));
    }

    tavix::testing::FakeTimerService timers;
    tavix::testing::FakeFrameScheduler frames;
    NavigationService navigation{timers, &frames};
    Router router{desktopRouteTable({})};
    QObject host;
};

// Stands outside the fixture, whose SetUp already sets a router. Of the two early moves only the
// second is carried out, together with its extra data.
TEST(NavigationBeforeRouter, LatestGoIsKeptUntilTheRouterIsSet)
{
    tavix::testing::FakeTimerService timers;
    NavigationService navigation(timers, nullptr);
    Router router(desktopRouteTable({}));
    navigation.go(QStringLiteral("/greeting"));
    navigation.go(QStringLiteral("/force_update"), QStringLiteral("data"));
    EXPECT_EQ(router.location(), QStringLiteral("/splash"));
    navigation.setRouter(&router);
    EXPECT_EQ(router.location(), QStringLiteral("/force_update"));
    EXPECT_EQ(router.matches().extra, QVariant(QStringLiteral("data")));
}

TEST_F(NavigationTest, DialogCompletesOnceWhoeverClosesIt)
{
    auto byUser = showDialog();
    DialogSession* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->close(QStringLiteral("yes"));
    // The task has its result from the first close, so this second value is dropped.
    dialog->close(QStringLiteral("again"));
    ASSERT_TRUE(byUser.done());
    EXPECT_EQ(byUser.value(), QVariant(QStringLiteral("yes")));

    // pop closes the top dialog, not the page under it.
    router.push(QStringLiteral("/faq"));
    // Two dialogs over a pushed page show that one pop() takes exactly one layer: upper ends,
    // while lower and /faq stay.
    auto lower = showDialog();
    auto upper = showDialog();
    navigation.pop();
    EXPECT_TRUE(upper.done());
    EXPECT_FALSE(lower.done());
    EXPECT_EQ(router.location(), QStringLiteral("/faq"));

    // go closes every dialog, then navigates.
    navigation.go(QStringLiteral("/servers"));
    EXPECT_TRUE(lower.done());
    // A dialog closed by a move completes with an invalid QVariant, which tells it apart from a
    // chosen answer.
    EXPECT_FALSE(lower.value().isValid());
    EXPECT_TRUE(navigation.dialogs().isEmpty());
    EXPECT_EQ(router.location(), QStringLiteral("/servers"));

    navigation.pop();  // no dialog, at the root: nothing
    EXPECT_EQ(router.location(), QStringLiteral("/servers"));
}

TEST_F(NavigationTest, BarrierClosesOnlyADismissibleDialog)
{
    // The barrier must leave this dialog open, yet pop() still closes it: the flag limits the
    // barrier alone.
    Started<QVariant> fixed(navigation.showAlertDialog(DialogRequest{{}, {}, false}));
    topDialog()->dismissByBarrier();
    EXPECT_FALSE(fixed.done());
    navigation.pop();
    EXPECT_TRUE(fixed.done());
}

TEST_F(NavigationTest, SecondErrorDialogWhileOneIsShownDoesNothing)
{
    int firstDone = 0;
    int secondDone = 0;
    Started<> first(navigation.showErrorDialog(QStringLiteral("T"), QStringLiteral("M"), [&]() { ++firstDone; }));
    // The second call finishes at once without running its callback, and the first dialog keeps
    // its text.
    Started<> second(navigation.showErrorDialog(QStringLiteral("T2"), QStringLiteral("M2"), [&]() { ++secondDone; }));
    EXPECT_TRUE(second.done());
    EXPECT_EQ(secondDone, 0);
    ASSERT_EQ(navigation.dialogs().size(), 1);
    EXPECT_EQ(topDialog()->component(), NavigationService::errorDialogComponent);
    EXPECT_EQ(topDialog()->properties().value(QStringLiteral("message")), QStringLiteral("M"));

    topDialog()->close();
    EXPECT_TRUE(first.done());
    EXPECT_EQ(firstDone, 1);
    // The flag must be cleared on close, or later error dialogs would be turned away as
    // duplicates.
    EXPECT_FALSE(navigation.isErrorDialogShown());
}

TEST_F(NavigationTest, ErrorDialogIsShownAgainOnlyWhenAMoveClosedIt)
{
    bool stillFailing = true;
    int done = 0;
    // The last argument is asked whether the error still holds. It captures stillFailing by
    // reference, so the test can change the answer while the dialog is open.
    Started<> shown(navigation.showErrorDialog(QStringLiteral("T"), QStringLiteral("M"), [&]() { ++done; }, {},
                                               [&]() { return stillFailing; }));
    navigation.go(QStringLiteral("/servers"));  // closed by a move while the predicate holds
    EXPECT_TRUE(navigation.dialogs().isEmpty());
    // The dialog returns on the next frame, not within go() itself. Its callback has not run,
    // because the task is still the same one.
    frames.frame();
    ASSERT_EQ(navigation.dialogs().size(), 1);
    EXPECT_EQ(done, 0);

    // stillFailing is still true here, so it is the unchanged location that keeps the dialog away.
    topDialog()->close();  // closed by the user at the same location: not again
    EXPECT_TRUE(shown.done());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(navigation.dialogs().isEmpty());

    Started<> later(navigation.showErrorDialog(QStringLiteral("T"), QStringLiteral("M"), [&]() { ++done; }, {},
                                               [&]() { return stillFailing; }));
    stillFailing = false;
    navigation.go(QStringLiteral("/home"));
    EXPECT_TRUE(later.done());
    // With the predicate false the move ends the task, and no frame is requested for showing it
    // again.
    EXPECT_EQ(frames.pending(), 0);
}

TEST_F(NavigationTest, ErrorDialogThatCannotBeShownStillCompletesAndFails)
{
    // Without a host the task fails, but the callback still runs once, so a caller waiting for it
    // is not stuck. The shown flag is cleared as well.
    navigation.detachOverlayHost(&host);
    int done = 0;
    Started<> shown(navigation.showErrorDialog(QStringLiteral("T"), QStringLiteral("M"), [&]() { ++done; }));
    ASSERT_TRUE(shown.done());
    EXPECT_TRUE(shown.failed());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(navigation.isErrorDialogShown());
}

TEST_F(NavigationTest, SnackBarNeedsAHostAndWaitsOneFrameForAHostNotYetReady)
{
    // The log buffer is shared by the process, so entries from earlier tests must go before the
    // search below.
    LogBuffer::instance().clear();
    navigation.detachOverlayHost(&host);
    navigation.showSnackBar(QStringLiteral("nowhere"));
    EXPECT_FALSE(navigation.snackBarVisible());
    EXPECT_EQ(frames.pending(), 0);
    bool logged = false;
    for (const auto& entry : LogBuffer::instance().snapshot()) {
        logged = logged || entry.message == QStringLiteral("Ошибка: не удалось получить контекст для Snackbar.");
    }
    EXPECT_TRUE(logged);

    // ready stays false for the rest of the test: the snack bar waits for one frame and is then
    // shown regardless.
    host.setProperty("ready", false);
    navigation.attachOverlayHost(&host);
    navigation.showSnackBar(QStringLiteral("saved"), 5, true, SnackBarType::success);
    EXPECT_FALSE(navigation.snackBarVisible());
    frames.frame();
    ASSERT_TRUE(navigation.snackBarVisible());
    EXPECT_EQ(navigation.snackBarMessage(), QStringLiteral("saved"));
    EXPECT_FALSE(navigation.snackBarIsError());
    EXPECT_TRUE(navigation.snackBarShowCloseButton());

    // The 5 seconds passed above are checked from both sides: visible after 4, hidden after 5.
    timers.advance(4s);
    EXPECT_TRUE(navigation.snackBarVisible());
    timers.advance(1s);
    EXPECT_FALSE(navigation.snackBarVisible());
}

TEST_F(NavigationTest, PlainSnackBarTakesTheOneSlotForItsOwnDuration)
{
    navigation.showSnackBar(QStringLiteral("styled"), 3, true, SnackBarType::success);
    // Replaces the styled snack bar at once, taking over its text, close button setting and timer.
    navigation.showPlainSnackBar(QStringLiteral("Wrong password"), 4s);
    ASSERT_TRUE(navigation.snackBarVisible());
    EXPECT_TRUE(navigation.snackBarPlain());
    EXPECT_FALSE(navigation.snackBarShowCloseButton());
    EXPECT_EQ(navigation.snackBarMessage(), QStringLiteral("Wrong password"));

    timers.advance(3s);  // the replaced snack bar's timer is gone
    EXPECT_TRUE(navigation.snackBarVisible());
    timers.advance(1s);
    EXPECT_FALSE(navigation.snackBarVisible());
}

}  // namespace
