/*
 * Counts login and device-unregister calls in two public integers; neither call does more, and
 * unregistering completes without waiting.
 */
#pragma once

#include "tavix_app/app/logic/account_notifications.h"

namespace tavix::testing {

class FakeAccountNotifications final : public AccountNotifications {
public:
    void onLogin() override { ++logins; }
    QCoro::Task<> unregisterCurrentDevice() override
    {
        ++unregistered;
        co_return;
    }

    int logins = 0;
    int unregistered = 0;
};

} // namespace tavix::testing
