/*
 * Holds a VPN status that changes through setStatus, and lets a disconnect request wait on a gate
 * that starts open before it takes effect.
 */
#pragma once

#include "tavix_app/app/logic/vpn_control.h"

#include "shared/async/completion.h"

#include <functional>

namespace tavix::testing {

// A VPN whose status the test sets; a disconnect request runs `onDisconnect` (by default it
// ends disconnected).
class FakeVpnControl final : public VpnControl {
public:
    VPNStatus status() const override { return m_status; }

    void setStatus(VPNStatus status)
    {
        // Setting the current status again emits nothing.
        if (m_status != status) {
            m_status = status;
            emit statusChanged();
        }
    }

    QCoro::Task<> disconnectRequest() override
    {
        ++disconnectCalls;
        // The request is already counted here, so a test with a closed gate can check the call
        // before the status changes.
        co_await disconnectGate;
        // A callback replaces the default outcome completely: the status stays as it was unless
        // the callback sets it.
        if (onDisconnect) {
            onDisconnect();
        } else {
            setStatus(VPNStatus::disconnected);
        }
    }

    QCoro::Task<> refreshState() override
    {
        ++refreshCalls;
        co_return;
    }

    std::function<void()> onDisconnect;
    Completion<> disconnectGate = [] {
        Completion<> open;
        open.complete();
        return open;
    }();
    int disconnectCalls = 0;
    int refreshCalls = 0;

private:
    VPNStatus m_status = VPNStatus::disconnected;
};

}  // namespace tavix::testing
