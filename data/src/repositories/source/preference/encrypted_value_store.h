#pragma once

#include "data/src/repositories/source/preference/preferences_store.h"
#include "shared/async/shared_op.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace tavix {

class SecureStore;

// Values kept encrypted in the preferences store (AES-256-CTR, one fresh IV per write).
// Layout in the preferences: the entry holds the ciphertext's Base64 text; an index entry keyed
// by that text holds the decimal index of its IV in the IV list item. The key lives in the
// secure store under the key item name; a key that earlier versions left in the preferences is
// moved there and removed. Each write replaces the IV list by its own IV and drops the previous
// ciphertext's index entry, so superseded entries do not pile up.
class EncryptedValueStore {
public:
    EncryptedValueStore(std::shared_ptr<PreferencesStore> prefs, std::shared_ptr<SecureStore> secure,
                        QString keyItem, QString ivListItem);

    // Encrypts `plaintext` under `entry`; yields the store's success flag.
    QCoro::Task<bool> write(QString entry, QString plaintext);
    // The decrypted value, or nothing when `entry` is missing (no key is made then). Damaged data
    // fails with FormatError or std::runtime_error; a failing secure store with SecureStoreError.
    QCoro::Task<std::optional<QString>> read(QString entry);
    // Removes `entry` and its index entry.
    QCoro::Task<bool> remove(QString entry);

    // Changes that remove `entry` and, when it names one, its index entry.
    PreferencesStore::Changes removal(const QString& entry) const;

private:
    QCoro::Task<std::optional<QByteArray>> existingKey();
    QCoro::Task<QByteArray> keyOrCreate();
    QCoro::Task<std::optional<QByteArray>> loadKey();
    std::optional<QString> indexEntryOf(const QString& entry) const;

    std::shared_ptr<PreferencesStore> m_prefs;
    std::shared_ptr<SecureStore> m_secure;
    QString m_keyItem;
    QString m_ivListItem;
    std::optional<QByteArray> m_key;
    SharedOp<std::optional<QByteArray>> m_loading;
    SharedOp<> m_creating;
};

}  // namespace tavix
