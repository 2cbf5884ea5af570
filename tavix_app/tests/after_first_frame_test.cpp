// Work after a page's first frame runs once, only while the page is there; the root scope hands
// pages the billing hook, or null.
#include "tavix_app/app/common_ui/after_first_frame.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/route_scope.h"

#include "shared/config/service_locator.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/fake_billing_hook.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/qml_page_host.h"

#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::FakeFrameScheduler;

namespace {

// Puts a hand-driven frame scheduler into the service locator, so a test decides when a frame has
// been drawn.
class AfterFirstFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        // The page source in the first test names no scheduler, so the element has to find this
        // one through the locator. It must be registered before a page is shown.
        serviceLocator().registerSingleton<FrameScheduler>(frames);
    }
    // The locator is shared by the whole process, so the fake must not stay registered for other
    // tests.
    void TearDown() override { serviceLocator().unregister<FrameScheduler>(); }

    std::shared_ptr<FakeFrameScheduler> frames = std::make_shared<FakeFrameScheduler>();
};

TEST_F(AfterFirstFrameTest, PageRunsItsWorkOnceAfterTheFirstFrame)
{
    tavix::testing::QmlPageHost host;
    QQuickItem* page = host.show(R"(Item {
        id: page
        property int runs: 0
        AfterFirstFrame { objectName: "work"; onTriggered: page.runs++ }
    })");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("runs").toInt(), 0);

    // The first frame runs the work, and the second shows that it is not run again: runs stays at
    // 1.
    frames->frame();
    frames->frame();
    EXPECT_EQ(page->property("runs").toInt(), 1);
    EXPECT_TRUE(page->findChild<AfterFirstFrame*>(QStringLiteral("work"))->done());
}

TEST_F(AfterFirstFrameTest, PageGoneBeforeTheFrameRunsNothing)
{
    // Plays the part of the page. The work is tied to this object, and destroying it before the
    // frame cancels the work.
    auto owner = std::make_unique<QObject>();
    int runs = 0;
    AfterFirstFrame::schedule(frames.get(), owner.get(), [&runs]() { ++runs; });
    owner.reset();
    frames->frame();
    EXPECT_EQ(runs, 0);
}

TEST_F(AfterFirstFrameTest, WithoutASchedulerTheWorkWaitsForTheEventLoop)
{
    QObject owner;
    int runs = 0;
    // With no scheduler the work is put off to the event loop and is not run inside this call, so
    // the counter is still 0 until events are processed.
    AfterFirstFrame::schedule(nullptr, &owner, [&runs]() { ++runs; });
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(DesktopRootScope, HandsPagesTheRegisteredBillingHookOrNull)
{
    auto& locator = serviceLocator();
    // The navigation facade the scope hands out lives on the registered clock.
    const bool ownTimers = !locator.isRegistered<TimerService>();
    // Adds a clock only if none is registered, and the end of the test removes only that one. A
    // clock registered by someone else stays untouched.
    if (ownTimers) {
        locator.registerSingleton<TimerService>(std::make_shared<tavix::testing::FakeTimerService>());
    }
    {
        // The block ends this first scope before the hook is registered, so the check below is
        // made on a newly created scope.
        std::unique_ptr<RouteScope> scope = createDesktopRootScope();
        EXPECT_EQ(scope->value(QStringLiteral("billingHook")), nullptr);
    }
    auto hook = std::make_shared<tavix::testing::FakeBillingHook>();
    locator.registerSingleton<BillingHook>(hook);
    std::unique_ptr<RouteScope> scope = createDesktopRootScope();
    EXPECT_EQ(scope->value(QStringLiteral("billingHook")), hook.get());
    // The scope hands out a plain pointer to the hook, so it ends before the hook and the clock
    // are unregistered.
    scope.reset();
    locator.unregister<BillingHook>();
    if (ownTimers) {
        locator.unregister<TimerService>();
    }
}

}  // namespace
