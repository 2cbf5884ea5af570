/*
 * Scripts the start-up steps of the splash page. The engine, notification and version steps each
 * wait on their own gate, and the gates start open, so by default nothing blocks. To hold a step,
 * a test assigns a fresh completion to its gate before the step starts and completes it later. The
 * remaining steps finish without waiting and leave a count, a recorded argument or a changed flag.
 */
#pragma once

#include "tavix_app/app/splash_page/splash_services.h"

#include "shared/async/completion.h"
#include "shared/async/pending_waits.h"

#include <functional>
#include <stdexcept>

namespace tavix::testing {

// Services whose answers the test sets. Gates hold a step until the test opens them; a step
// marked to fail throws.
class FakeSplashServices final : public SplashServices {
public:
    // Each call makes a new completion, so the three gates initialized from it are independent of
    // one another.
    static Completion<> open()
    {
        Completion<> gate;
        gate.complete();
        return gate;
    }

    bool isAuth() const override { return auth; }
    bool isShowPrivacy() const override { return showPrivacy; }
    void setShowPrivacy(bool value)
    {
        showPrivacy = value;
        // Emitted even when the value does not change, unlike the locale setter, which is silent
        // then.
        emit isShowPrivacyChanged();
    }
    QCoro::Task<> saveSpParam() override
    {
        ++saveCalls;
        setShowPrivacy(false);
        co_return;
    }

    QCoro::Task<> vpnInitialization() override
    {
        // Waiting on a copy ties this call to the gate that was set when it began; assigning a new
        // vpnGate affects later calls only.
        Completion<> gate = vpnGate;
        // This must be a named local: a temporary would be destroyed before the wait below begins.
        const PendingWaits::Hold hold = m_waits.add(gate);
        co_await gate;
        // Read after the gate, so a test can still choose failure while the step is held.
        if (vpnFails) {
            throw std::runtime_error("engine unavailable");
        }
    }
    VPNStatus vpnStatus() const override { return status; }
    QCoro::Task<> disconnectRequest() override
    {
        ++disconnectCalls;
        // Set before the callback, which therefore sees the disconnected status and may replace it
        // with another.
        status = VPNStatus::disconnected;
        if (onDisconnect) {
            onDisconnect();
        }
        co_return;
    }

    QCoro::Task<VersionCheckData> checkVersion() override
    {
        ++versionChecks;
        Completion<> gate = versionGate;
        const PendingWaits::Hold hold = m_waits.add(gate);
        co_await gate;
        // The version is read once the gate opens, so it can be set while the check waits. The
        // copy leaves the member in place for the next check.
        VersionCheckData data = version;
        co_return data;
    }
    QCoro::Task<> showSoftUpdateDialog(VersionCheckData data) override
    {
        softUpdatesShown.push_back(data);
        // The data is already in softUpdatesShown when the callback runs.
        if (onSoftUpdate) {
            onSoftUpdate();
        }
        co_return;
    }

    QCoro::Task<> notificationSetUp() override
    {
        Completion<> gate = notificationGate;
        const PendingWaits::Hold hold = m_waits.add(gate);
        co_await gate;
        if (notificationFails) {
            throw std::runtime_error("no notifications");
        }
    }
    QCoro::Task<> notificationPermission() override
    {
        ++permissionCalls;
        co_return;
    }

    bool isLocaleLoading() const override { return localeLoading; }
    void setLocaleLoading(bool value)
    {
        if (localeLoading != value) {
            localeLoading = value;
            emit isLocaleLoadingChanged();
        }
    }
    QCoro::Task<> initLocale() override
    {
        // Only counts: localeLoading starts as true and stays so until the test calls
        // setLocaleLoading(false).
        ++localeInits;
        co_return;
    }

    QCoro::Task<> catalogInit() override
    {
        ++catalogInits;
        co_return;
    }

    bool auth = false;
    bool showPrivacy = false;
    bool vpnFails = false;
    bool notificationFails = false;
    bool localeLoading = true;
    VPNStatus status = VPNStatus::disconnected;
    VersionCheckData version;
    Completion<> vpnGate = open();
    Completion<> notificationGate = open();
    Completion<> versionGate = open();
    std::function<void()> onDisconnect;
    std::function<void()> onSoftUpdate;
    QList<VersionCheckData> softUpdatesShown;
    int saveCalls = 0;
    int disconnectCalls = 0;
    int versionChecks = 0;
    int permissionCalls = 0;
    int localeInits = 0;
    int catalogInits = 0;

private:
    PendingWaits m_waits;  // a gate the test leaves closed ends with the fake
};

}  // namespace tavix::testing
