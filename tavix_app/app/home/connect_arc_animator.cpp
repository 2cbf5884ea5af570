/*
 * Computes the arc's value from the clock on demand, as a curve between a start and a target
 * value. A new state picks the target, duration and curve in animateForState, and animateTo starts
 * the move from the value shown at that moment. Two timers drive it: a periodic one signals
 * progressChanged for each frame, and a single shot ends the move and runs its follow-up.
 */
#include "tavix_app/app/home/connect_arc_animator.h"

#include <algorithm>
#include <cmath>

namespace tavix {

using namespace std::chrono_literals;

ConnectArcAnimator::ConnectArcAnimator(TimerService& timers, VPNStatus initial, QObject* parent)
    : QObject(parent), m_timers(timers), m_state(initial)
{
    const double start = initial == VPNStatus::connected ? 1.0 : 0.0;
    m_from = start;
    m_to = start;
    m_startMs = m_timers.monotonicMs();
    animateForState(initial);
}

double ConnectArcAnimator::ease(Curve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Curve::linear: return t;
    case Curve::easeOutCubic: return 1.0 - std::pow(1.0 - t, 3);
    // At t 0.25 this gives 0.0625 and at 0.75 it gives 0.9375, so the two halves mirror each
    // other.
    case Curve::easeInOutCubic: return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3) / 2.0;
    }
    return t;
}

double ConnectArcAnimator::progress() const
{
    if (m_durationMs <= 0) {
        return m_to;
    }
    const double t = double(m_timers.monotonicMs() - m_startMs) / double(m_durationMs);
    return m_from + (m_to - m_from) * ease(m_curve, t);
}

void ConnectArcAnimator::setState(VPNStatus state)
{
    if (state == m_state) {
        return;
    }
    const VPNStatus old = m_state;
    m_state = state;
    // Switching servers while connected shows connecting: the full arc stays.
    if (old == VPNStatus::connected && state == VPNStatus::connecting) {
        return;
    }
    animateForState(state);
}

void ConnectArcAnimator::animateForState(VPNStatus state)
{
    // The number lets the follow-up of a connecting move see that a newer one has begun.
    const int generation = ++m_generation;
    switch (state) {
    case VPNStatus::connected: animateTo(1.0, 550ms, Curve::easeOutCubic); break;
    case VPNStatus::connecting:
        animateTo(0.85, 8s, Curve::easeOutCubic, [this, generation] {
            if (generation == m_generation && m_state == VPNStatus::connecting) {
                animateTo(0.95, 20s, Curve::linear);
            }
        });
        break;
    case VPNStatus::disconnecting: animateTo(0.15, 650ms, Curve::easeInOutCubic); break;
    case VPNStatus::disconnected:
    case VPNStatus::error: animateTo(0.0, 400ms, Curve::easeOutCubic); break;
    }
}

void ConnectArcAnimator::animateTo(double target, std::chrono::milliseconds duration, Curve curve,
                                   std::function<void()> done)
{
    // Read before the other fields change, since progress depends on them; an arc interrupted at
    // 0.6 moves on from 0.6 without a jump.
    m_from = progress();
    m_to = target;
    m_curve = curve;
    m_startMs = m_timers.monotonicMs();
    m_durationMs = duration.count();
    m_frames = m_timers.periodic(frameInterval, [this] { tick(); });
    m_end = m_timers.singleShot(duration, [this, done = std::move(done)] {
        // The follow-up may start a new move, which replaces this timer while it runs.
        const std::function<void()> next = done;
        m_end.release();
        m_frames.cancel();
        // A zero duration makes progress return the target itself, so the last signal shows the
        // exact end value.
        m_durationMs = 0;
        emit progressChanged();
        if (next) {
            next();
        }
    });
    emit progressChanged();
}

void ConnectArcAnimator::tick()
{
    emit progressChanged();
}

}  // namespace tavix
