#include "tavix_app/app/home/connect_arc_animator.h"
#include "tavix_app/app/home/progress_arc_item.h"

#include "shared/testing/support/fake_timer_service.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

using namespace std::chrono_literals;
using tavix::ConnectArcAnimator;
using tavix::ProgressArcItem;
using tavix::VPNStatus;

// A step of a scenario: after `after` more virtual time, the state (if any) is set, then the
// progress is read.
struct Step {
    std::chrono::milliseconds after;
    std::optional<VPNStatus> state;
    double expected;
};

struct Scenario {
    const char* name;
    VPNStatus initial;
    std::vector<Step> steps;
};

class ConnectArcScenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(ConnectArcScenarios, followsTheStateInVirtualTime)
{
    tavix::testing::FakeTimerService timers;
    ConnectArcAnimator arc(timers, GetParam().initial);
    int i = 0;
    for (const Step& step : GetParam().steps) {
        timers.advance(step.after);
        if (step.state) {
            arc.setState(*step.state);
        }
        EXPECT_NEAR(arc.progress(), step.expected, 0.001) << "step " << i;
        ++i;
    }
}

constexpr auto disconnected = VPNStatus::disconnected;
constexpr auto connecting = VPNStatus::connecting;
constexpr auto connected = VPNStatus::connected;
constexpr auto disconnecting = VPNStatus::disconnecting;

INSTANTIATE_TEST_SUITE_P(
    ConnectArc, ConnectArcScenarios,
    ::testing::Values(
        // Towards 0.85 first; connected moves on to 1.0 in 550 ms from where the arc is.
        Scenario{"fastConnect", disconnected,
                 {{0ms, connecting, 0.0}, {2s, connected, 0.85 * (1 - 0.75 * 0.75 * 0.75)},
                  {550ms, {}, 1.0}}},
        // 0.85 at 8 s, creeping linearly to 0.95 at 28 s, then still.
        Scenario{"longConnect", disconnected,
                 {{0ms, connecting, 0.0}, {8s, {}, 0.85}, {10s, {}, 0.90}, {10s, {}, 0.95}, {2s, {}, 0.95},
                  {60s, {}, 0.95}}},
        // Cancelled before 8 s: back to 0 in 400 ms, and the 20-s step never starts.
        Scenario{"cancelledConnect", disconnected,
                 {{0ms, connecting, 0.0}, {4s, disconnected, 0.85 * (1 - 0.5 * 0.5 * 0.5)}, {400ms, {}, 0.0},
                  {30s, {}, 0.0}}},
        // Disconnect from connected: 0.15 in 650 ms, then 0 in 400 ms.
        Scenario{"disconnect", connected,
                 {{1s, {}, 1.0}, {0ms, disconnecting, 1.0}, {325ms, {}, 0.575}, {325ms, {}, 0.15},
                  {0ms, disconnected, 0.15}, {400ms, {}, 0.0}}},
        // Switching servers while connected keeps the full arc.
        Scenario{"switchServer", connected,
                 {{1s, connecting, 1.0}, {10s, {}, 1.0}, {30s, connected, 1.0}, {1s, {}, 1.0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectArc, startsFullWhenCreatedConnected)
{
    tavix::testing::FakeTimerService timers;
    EXPECT_EQ(ConnectArcAnimator(timers, VPNStatus::connected).progress(), 1.0);
    EXPECT_EQ(ConnectArcAnimator(timers, VPNStatus::error).progress(), 0.0);
}

TEST(ProgressArc, outlineByProgress)
{
    struct Case {
        double progress;
        ProgressArcItem::Shape shape;
    };
    const Case cases[] = {{0.0, ProgressArcItem::Shape::none},   {-0.5, ProgressArcItem::Shape::none},
                          {0.001, ProgressArcItem::Shape::band}, {0.5, ProgressArcItem::Shape::band},
                          {0.998, ProgressArcItem::Shape::band}, {0.999, ProgressArcItem::Shape::ring},
                          {1.5, ProgressArcItem::Shape::ring}};
    for (const Case& c : cases) {
        const auto outline = ProgressArcItem::outline(c.progress, 200);
        EXPECT_EQ(outline.shape, c.shape) << c.progress;
        EXPECT_EQ(outline.path.isEmpty(), c.shape == ProgressArcItem::Shape::none) << c.progress;
    }
}

TEST(ProgressArc, bandCoversItsArcAndCapsButNotTheRest)
{
    // Half an arc on the button's 200 square: mid radius 90 around (100, 100), from just right of the top.
    const auto band = ProgressArcItem::outline(0.5, 200).path;
    EXPECT_TRUE(band.contains(QPointF(190, 100)));   // right, a quarter turn in
    EXPECT_FALSE(band.contains(QPointF(10, 100)));   // left, beyond the sweep
    EXPECT_FALSE(band.contains(QPointF(100, 100)));  // the centre
    EXPECT_TRUE(band.contains(QPointF(100 + 90 * std::cos(-1.5707 + 0.05), 100 + 90 * std::sin(-1.5707 + 0.05))));
    const auto ring = ProgressArcItem::outline(1.0, 200).path;
    EXPECT_NEAR(ring.boundingRect().width(), 180, 0.01);
}

}  // namespace
