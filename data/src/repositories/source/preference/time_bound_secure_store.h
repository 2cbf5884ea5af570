#pragma once

#include "data/src/repositories/source/preference/secure_store.h"

#include <chrono>
#include <memory>

namespace tavix {

class TimerService;

// A secure store whose every call ends within `limit`. A keychain that never answers (a secret
// service reachable over X but with no session bus behind it) would otherwise hold up everything
// that reads a secure item. A call that runs out fails with SecureStoreError, as a refused
// keychain does, and so does every later call: once it went silent the keychain is not waited
// for again in this run.
class TimeBoundSecureStore final : public SecureStore {
public:
    static constexpr std::chrono::seconds defaultLimit{5};

    TimeBoundSecureStore(std::unique_ptr<SecureStore> inner, std::shared_ptr<TimerService> timers,
                         std::chrono::milliseconds limit = defaultLimit);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    std::optional<SecureStoreUnavailable> knownUnavailable() const override { return m_inner->knownUnavailable(); }

private:
    void ranOut();
    void throwIfSilent() const;

    std::shared_ptr<SecureStore> m_inner;  // shared: a call that ran out may still be running
    std::shared_ptr<TimerService> m_timers;
    std::chrono::milliseconds m_limit;
    bool m_silent = false;
};

}  // namespace tavix
