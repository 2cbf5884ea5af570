#pragma once

#include "shared/async/timer_service.h"
#include "tavix_app/app/logic/vpn/vpn_status.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace tavix {

// The connect button's progress arc over the clock: each state change starts one timed move of
// the value; a long connect creeps on for 20 s more; a newer move drops an older follow-up.
class ConnectArcAnimator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the connect button's model")
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
public:
    enum class Curve { linear, easeOutCubic, easeInOutCubic };

    static constexpr std::chrono::milliseconds frameInterval{16};

    ConnectArcAnimator(TimerService& timers, VPNStatus initial, QObject* parent = nullptr);

    double progress() const;
    VPNStatus state() const { return m_state; }
    int generation() const { return m_generation; }

    // A new state from the store; connected to connecting keeps the arc.
    void setState(VPNStatus state);

    static double ease(Curve curve, double t);

signals:
    void progressChanged();

private:
    void animateForState(VPNStatus state);
    void animateTo(double target, std::chrono::milliseconds duration, Curve curve, std::function<void()> done = {});
    void tick();

    TimerService& m_timers;
    VPNStatus m_state;
    int m_generation = 0;
    double m_from = 0.0;
    double m_to = 0.0;
    qint64 m_startMs = 0;
    qint64 m_durationMs = 0;
    Curve m_curve = Curve::linear;
    TimerHandle m_frames;
    TimerHandle m_end;
};

}  // namespace tavix
