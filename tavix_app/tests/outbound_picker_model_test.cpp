/*
 * Checks the outbound picker in two parts: static functions that decide which row is selected,
 * whether the picker is shown and what a row is called, and the refresh coroutine. The refresh
 * tests run on a fake timer service shared by the picker and a scripted ping, so advancing the
 * clock moves both and no real time passes.
 */
#include "tavix_app/app/home/outbound_picker_model.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using tavix::OutboundPickerModel;
using tavix::VpnOutboundOption;
using tavix::VPNStatus;

VpnOutboundOption option(const QString& protocol, int delay, bool selected = false, bool isAuto = false)
{
    return VpnOutboundOption{.tag = protocol + "-tag", .protocol = protocol, .delay = delay, .selected = selected,
                             .auto_ = isAuto};
}

// The first selected option wins when several are marked, as in `second`. Index 0 is also the
// answer for no selection and for an empty list, so it does not prove that a row exists.
TEST(OutboundPicker, shownSelectionAndLabels)
{
    const QList<VpnOutboundOption> none{option("vless", 5), option("trojan", 0)};
    const QList<VpnOutboundOption> second{option("vless", 5), option("trojan", 0, true), option("ss", 1, true)};
    EXPECT_EQ(OutboundPickerModel::selectedIndex(none), 0);
    EXPECT_EQ(OutboundPickerModel::selectedIndex(second), 1);
    EXPECT_EQ(OutboundPickerModel::selectedIndex({}), 0);

    EXPECT_TRUE(OutboundPickerModel::isShown(VPNStatus::connected, none));
    EXPECT_FALSE(OutboundPickerModel::isShown(VPNStatus::connected, {}));
    EXPECT_FALSE(OutboundPickerModel::isShown(VPNStatus::connecting, none));

    // Only a positive delay is printed; 0 and -1 leave just the protocol in capitals. An auto
    // option takes the passed label and drops its delay, here 30.
    const std::pair<VpnOutboundOption, QString> labels[] = {
        {option("vless", 42), "VLESS · 42ms"}, {option("vless", 1), "VLESS · 1ms"},
        {option("trojan", 0), "TROJAN"},       {option("trojan", -1), "TROJAN"},
        {option("", 30, false, true), "Auto"},
    };
    for (const auto& [o, label] : labels) {
        EXPECT_EQ(OutboundPickerModel::labelFor(o, "Auto"), label);
    }
}

// Stands in for the url test. `calls` rises before the first suspension, so a started ping is
// counted at once, and `timers` must be set before ping() runs.
struct PingScript {
    int calls = 0;
    bool fail = false;
    tavix::TimerService* timers = nullptr;
    QCoro::Task<> ping()
    {
        ++calls;
        co_await timers->sleep(100ms);
        if (fail) {
            throw std::runtime_error("url test failed");
        }
    }
};

// The ping ends at 100 ms but the busy state lasts until 700 ms. The second refresh, started
// meanwhile, returns at once without another ping.
TEST(OutboundPicker, refreshTurnsAtLeastOneTurnAndDropsSecondTaps)
{
    tavix::testing::FakeTimerService timers;
    PingScript script{.timers = &timers};
    OutboundPickerModel picker(timers, [&] { return script.ping(); });
    tavix::testing::Started<> first(picker.refresh());
    tavix::testing::Started<> second(picker.refresh());
    EXPECT_TRUE(second.done());
    EXPECT_EQ(script.calls, 1);
    EXPECT_TRUE(picker.isRefreshing());
    timers.advance(699ms);  // the ping is long done, the turn is not
    EXPECT_TRUE(picker.isRefreshing());
    timers.advance(1ms);
    EXPECT_TRUE(first.done());
    EXPECT_FALSE(picker.isRefreshing());
}

TEST(OutboundPicker, failedRefreshClearsTheBusyFlagAndPassesTheFailureOn)
{
    tavix::testing::FakeTimerService timers;
    PingScript script{.fail = true, .timers = &timers};
    OutboundPickerModel picker(timers, [&] { return script.ping(); });
    tavix::testing::Started<> run(picker.refresh());
    timers.advance(700ms);
    EXPECT_TRUE(run.failed());
    EXPECT_FALSE(picker.isRefreshing());
    // A second ping proves that the failure did not leave the picker blocked, since a refresh
    // during a running one is dropped.
    tavix::testing::Started<> again(picker.refresh());
    EXPECT_EQ(script.calls, 2);
    timers.advance(700ms);
}

}  // namespace
