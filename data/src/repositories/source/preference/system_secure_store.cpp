/*
 * Stores secrets in the system keychain and switches to a private file once the keychain reports
 * itself unavailable. Each operation first asks keychainUp, tries the keychain, and goes on to the
 * file when needed. The switch is one flag shared by all operations; it is set once and not
 * cleared, so it holds for the life of the object. Other keychain errors do not cause the switch.
 */
#include "data/src/repositories/source/preference/system_secure_store.h"

#include "data/src/repositories/source/preference/keychain_secure_store.h"
#include "data/src/repositories/source/preference/time_bound_secure_store.h"
#include "data/src/repositories/source/preference/user_file_secure_store.h"
#include "shared/log/log.h"

namespace tavix {

namespace {
const QString serviceName = QStringLiteral("TavixVPN");
const QString logName = QStringLiteral("SecureStore");
}  // namespace

SystemSecureStore::SystemSecureStore(std::unique_ptr<SecureStore> keychain, std::unique_ptr<SecureStore> file)
    : m_keychain(std::move(keychain)), m_file(std::move(file))
{
}

std::unique_ptr<SystemSecureStore> SystemSecureStore::create(const QString& fallbackPath,
                                                             std::shared_ptr<TimerService> timers)
{
    return std::make_unique<SystemSecureStore>(
        std::make_unique<TimeBoundSecureStore>(std::make_unique<KeychainSecureStore>(serviceName), std::move(timers)),
        std::make_unique<UserFileSecureStore>(fallbackPath));
}

void SystemSecureStore::keychainUnavailable(const SecureStoreUnavailable& error)
{
    if (!m_keychainDown) {
        m_keychainDown = true;
        Log::i(QStringLiteral("No system keychain (%1); secure items go to a file only the user can read")
                   .arg(QString::fromUtf8(error.what())),
               logName);
    }
}

bool SystemSecureStore::keychainUp()
{
    if (!m_keychainDown) {
        if (const std::optional<SecureStoreUnavailable> away = m_keychain->knownUnavailable()) {
            keychainUnavailable(*away);
        }
    }
    return !m_keychainDown;
}

QCoro::Task<std::optional<QString>> SystemSecureStore::read(QString key)
{
    if (keychainUp()) {
        try {
            // No value here means the keychain works but lacks the item, so the file is still
            // checked below.
            if (auto value = co_await m_keychain->read(key)) {
                co_return value;
            }
        } catch (const SecureStoreUnavailable& error) {
            // C++ allows no co_await inside a handler, so it only sets the flag and the file is
            // used after the block.
            keychainUnavailable(error);
        }
    }
    std::optional<QString> value = co_await m_file->read(key);
    // The flag is tested again because the keychain read above may just have set it.
    if (value && !m_keychainDown) {
        // Written while the keychain was away: move it in. On failure it stays in the file.
        try {
            // The order matters: if the keychain write fails, the file still has the only copy.
            // Either way the caller gets the value already read.
            co_await m_keychain->write(key, *value);
            co_await m_file->remove(key);
        } catch (const SecureStoreUnavailable& error) {
            keychainUnavailable(error);
        } catch (const SecureStoreError& error) {
            Log::i(QStringLiteral("Secure item stays in the file: %1").arg(QString::fromUtf8(error.what())), logName);
        }
    }
    co_return value;
}

QCoro::Task<> SystemSecureStore::write(QString key, QString value)
{
    if (keychainUp()) {
        try {
            co_await m_keychain->write(key, value);
            // A copy left from an earlier fallback would otherwise keep an outdated secret on
            // disk.
            co_await m_file->remove(key);
            co_return;
        } catch (const SecureStoreUnavailable& error) {
            keychainUnavailable(error);
        }
    }
    co_await m_file->write(key, value);
}

QCoro::Task<> SystemSecureStore::remove(QString key)
{
    if (keychainUp()) {
        try {
            co_await m_keychain->remove(key);
        } catch (const SecureStoreUnavailable& error) {
            keychainUnavailable(error);
        }
    }
    // The file is cleared even when the keychain worked; a copy left there would be found by the
    // next read and moved back into the keychain.
    co_await m_file->remove(key);
}

}  // namespace tavix
