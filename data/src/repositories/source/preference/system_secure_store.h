#pragma once

#include "data/src/repositories/source/preference/secure_store.h"

#include <memory>

namespace tavix {

class TimerService;

// The application's secure store: the system keychain, or, once the keychain reports that no
// service runs, a file readable only by the user. An item found in the file while the keychain
// works is moved into the keychain.
class SystemSecureStore final : public SecureStore {
public:
    SystemSecureStore(std::unique_ptr<SecureStore> keychain, std::unique_ptr<SecureStore> file);

    // The keychain under the application's service name, each call bounded on `timers`, with
    // `fallbackPath` as the file.
    static std::unique_ptr<SystemSecureStore> create(const QString& fallbackPath, std::shared_ptr<TimerService> timers);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    bool usesFile() const { return m_keychainDown; }

private:
    void keychainUnavailable(const SecureStoreUnavailable& error);
    // False once the keychain is known to be away (and then said so once).
    bool keychainUp();

    std::unique_ptr<SecureStore> m_keychain;
    std::unique_ptr<SecureStore> m_file;
    bool m_keychainDown = false;
};

}  // namespace tavix
