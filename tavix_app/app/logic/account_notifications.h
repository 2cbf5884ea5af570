#pragma once

#include <QCoro/QCoroTask>

namespace tavix {

// The push-notification side of signing in and out.
class AccountNotifications {
public:
    virtual ~AccountNotifications() = default;

    virtual void onLogin() = 0;
    virtual QCoro::Task<> unregisterCurrentDevice() = 0;
};

} // namespace tavix
