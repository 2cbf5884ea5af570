#pragma once

#include "tavix_app/app/logic/account_notifications.h"
#include "tavix_app/app/logic/app_use_cases.h"

namespace tavix {

// Push messages and local notifications. Both are inactive on the desktop: the service keeps only
// its bookkeeping of sign-ins and sign-outs, and its set-up and permission steps end at once.
class NotificationService final : public AccountNotifications {
public:
    explicit NotificationService(AppUseCases useCases) : m_useCases(std::move(useCases)) {}

    void onLogin() override;
    QCoro::Task<> unregisterCurrentDevice() override;

    QCoro::Task<> init();
    QCoro::Task<> requestPermission();

    bool isUnregistered() const { return m_unregistered; }
    int registrationGeneration() const { return m_generation; }

private:
    AppUseCases m_useCases;
    bool m_unregistered = false;
    int m_generation = 0;
};

}  // namespace tavix
