/*
 * Keeps secure items in a preferences file that is opened on first use. read(), write() and
 * remove() each get the store from file() first, which opens it when m_file is still null. A
 * failed open, a failed read and a write the store refuses are reported as SecureStoreError.
 */
#include "data/src/repositories/source/preference/user_file_secure_store.h"

#include "data/src/repositories/source/preference/preferences_store.h"

#include <exception>

namespace tavix {

UserFileSecureStore::UserFileSecureStore(QString path) : m_path(std::move(path)) {}

UserFileSecureStore::~UserFileSecureStore() = default;

QCoro::Task<PreferencesStore*> UserFileSecureStore::file()
{
    if (!m_file) {
        auto open = [this]() -> QCoro::Task<> {
            try {
                m_file = co_await PreferencesStore::open(m_path);
            } catch (const std::exception& error) {
                throw SecureStoreError(QStringLiteral("Secure item file: %1").arg(QString::fromUtf8(error.what())));
            }
        };
        // m_file stays null when the open throws, so a later call enters this branch again instead
        // of using a half-opened store.
        co_await m_opening.run(open);
    }
    co_return m_file.get();
}

QCoro::Task<std::optional<QString>> UserFileSecureStore::read(QString key)
{
    PreferencesStore* store = co_await file();
    try {
        co_return store->getString(key);
    } catch (const std::exception& error) {
        throw SecureStoreError(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> UserFileSecureStore::write(QString key, QString value)
{
    PreferencesStore* store = co_await file();
    if (!co_await store->setString(key, value)) {
        throw SecureStoreError(QStringLiteral("Secure item file could not be written"));
    }
}

QCoro::Task<> UserFileSecureStore::remove(QString key)
{
    PreferencesStore* store = co_await file();
    // A key that is not there counts as removed, so nothing is written for it.
    if (!store->contains(key)) {
        co_return;
    }
    if (!co_await store->remove(key)) {
        throw SecureStoreError(QStringLiteral("Secure item file could not be written"));
    }
}

}  // namespace tavix
