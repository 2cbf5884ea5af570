/*
 * Encrypts text values into the preferences store and decrypts them again, with the key held in
 * the secure store. Both directions obtain the key first: write through keyOrCreate, read through
 * existingKey, which loads it once and then serves it from m_key. A read then follows a chain: the
 * entry gives the ciphertext, the ciphertext names the index item, and the index picks the IV from
 * the list. Writes and removals change these linked items in one set of changes, so the chain
 * stays whole.
 */
#include "data/src/repositories/source/preference/encrypted_value_store.h"

#include "data/src/repositories/source/preference/aes_ctr_cipher.h"
#include "data/src/repositories/source/preference/secure_store.h"
#include "shared/errors/format_error.h"
#include "shared/json/json_format_error.h"
#include "shared/utils/text_codec.h"

namespace tavix {

namespace {

QByteArray decodeBase64(const QString& text, const QString& what)
{
    // Empty text and a decoding failure both end at the throw below, so the caller gets one error
    // that names the damaged part.
    try {
        if (!text.isEmpty()) {
            return decodeBase64Strict(text);
        }
    } catch (const FormatError&) {
    }
    throw FormatError(QStringLiteral("Invalid Base64 in %1").arg(what));
}

QByteArray decodeKey(const QString& text)
{
    const QByteArray key = decodeBase64(text, QStringLiteral("authentication encryption key"));
    if (key.size() != AesCtrCipher::keySize) {
        throw FormatError(QStringLiteral("Invalid authentication encryption key"));
    }
    return key;
}

// Accepts negative numbers as well, so a caller that uses the result as a list position must check
// its range.
std::optional<qint64> parseIndex(const QString& text)
{
    bool ok = false;
    const qint64 index = text.toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return index;
}

}  // namespace

EncryptedValueStore::EncryptedValueStore(std::shared_ptr<PreferencesStore> prefs, std::shared_ptr<SecureStore> secure,
                                         QString keyItem, QString ivListItem)
    : m_prefs(std::move(prefs)), m_secure(std::move(secure)), m_keyItem(std::move(keyItem)), m_ivListItem(std::move(ivListItem))
{
}

QCoro::Task<std::optional<QByteArray>> EncryptedValueStore::existingKey()
{
    // Returned as copies: QCoro moves from an lvalue given to co_return.
    if (m_key) {
        co_return std::optional<QByteArray>(m_key);
    }
    auto load = [this]() { return loadKey(); };
    co_return co_await m_loading.run(load);
}

// The secure item wins when both stores hold a key. When neither does, the result is empty and
// m_key stays unset, so a later call looks again.
QCoro::Task<std::optional<QByteArray>> EncryptedValueStore::loadKey()
{
    const std::optional<QString> secured = co_await m_secure->read(m_keyItem);
    const std::optional<PreferenceValue> legacy = m_prefs->value(m_keyItem);
    if (secured) {
        m_key = decodeKey(*secured);
        if (legacy) {
            co_await m_prefs->remove(m_keyItem);  // a move that stopped half way
        }
        co_return std::optional<QByteArray>(m_key);
    }
    if (legacy) {
        const QString* text = std::get_if<QString>(&*legacy);
        if (text == nullptr) {
            throw FormatError(QStringLiteral("Invalid authentication encryption key"));
        }
        // Decoded before either store is touched, so a malformed key throws and leaves both as
        // they were.
        const QByteArray key = decodeKey(*text);
        // Into the secure store first, so a failure leaves the key where it was.
        co_await m_secure->write(m_keyItem, *text);
        co_await m_prefs->remove(m_keyItem);
        m_key = key;
    }
    co_return std::optional<QByteArray>(m_key);
}

QCoro::Task<QByteArray> EncryptedValueStore::keyOrCreate()
{
    // A key that exists but cannot be read or decoded throws here, so it is never replaced by a
    // new one, which could not decrypt the values already stored.
    if (auto key = co_await existingKey()) {
        co_return *key;
    }
    auto create = [this]() -> QCoro::Task<> {
        // Another caller may have set the key between the check above and this point; a second key
        // would make values written with the first unreadable.
        if (m_key) {
            co_return;
        }
        const QByteArray key = AesCtrCipher::randomBytes(AesCtrCipher::keySize);
        // Stored before m_key is set: if this throws, no value gets encrypted with a key that was
        // not saved.
        co_await m_secure->write(m_keyItem, QString::fromLatin1(key.toBase64()));
        m_key = key;
    };
    co_await m_creating.run(create);
    co_return QByteArray(*m_key);
}

std::optional<QString> EncryptedValueStore::indexEntryOf(const QString& entry) const
{
    const std::optional<PreferenceValue> value = m_prefs->value(entry);
    const QString* ciphertext = value ? std::get_if<QString>(&*value) : nullptr;
    if (ciphertext == nullptr || ciphertext->isEmpty()) {
        return std::nullopt;
    }
    // Only an entry that looks like an index is ours to drop.
    const std::optional<PreferenceValue> index = m_prefs->value(*ciphertext);
    const QString* indexText = index ? std::get_if<QString>(&*index) : nullptr;
    if (indexText == nullptr || !parseIndex(*indexText)) {
        return std::nullopt;
    }
    return *ciphertext;
}

// Only builds the changes and applies nothing. The index item has to be looked up while the entry
// still holds the ciphertext that names it.
PreferencesStore::Changes EncryptedValueStore::removal(const QString& entry) const
{
    PreferencesStore::Changes changes;
    if (const auto index = indexEntryOf(entry)) {
        changes.remove(*index);
    }
    changes.remove(entry);
    return changes;
}

QCoro::Task<bool> EncryptedValueStore::write(QString entry, QString plaintext)
{
    const QByteArray key = co_await keyOrCreate();
    // CTR mode must not reuse an IV under the same key, since two texts encrypted with the same
    // keystream reveal their XOR.
    const QByteArray iv = AesCtrCipher::randomBytes(AesCtrCipher::ivSize);
    const QString ciphertext = QString::fromLatin1(AesCtrCipher::encrypt(key, iv, plaintext.toUtf8()).toBase64());

    // All in one change, so the file never holds a ciphertext without its IV.
    PreferencesStore::Changes changes;
    // The old index item is found through the entry's current ciphertext, so this comes before the
    // entry is replaced. The comparison keeps one item from being both removed and put in the same
    // set.
    if (const auto previous = indexEntryOf(entry); previous && *previous != ciphertext) {
        changes.remove(*previous);
    }
    // The new list holds exactly one IV, so the index stored under the ciphertext is "0".
    changes.put(m_ivListItem, QStringList{QString::fromLatin1(iv.toBase64())});
    changes.put(ciphertext, QStringLiteral("0"));
    changes.put(entry, ciphertext);
    co_return co_await m_prefs->apply(std::move(changes));
}

QCoro::Task<std::optional<QString>> EncryptedValueStore::read(QString entry)
{
    if (!m_prefs->contains(entry)) {
        co_return std::nullopt;
    }
    const std::optional<QByteArray> key = co_await existingKey();
    // An entry without a key is an error, not a missing value. Creating a key here would not help,
    // as it could not decrypt the old ciphertext.
    if (!key) {
        throw FormatError(QStringLiteral("Missing authentication encryption key"));
    }
    // Read after the await: a write may have replaced the value meanwhile.
    const std::optional<QString> ciphertext = m_prefs->getString(entry);
    // The entry was there before the wait for the key but may have been removed since, which
    // counts as missing.
    if (!ciphertext) {
        co_return std::nullopt;
    }
    const std::optional<QString> indexText = m_prefs->getString(*ciphertext);
    const std::optional<qint64> index = indexText ? parseIndex(*indexText) : std::nullopt;
    if (!index) {
        throw FormatError(QStringLiteral("Missing or invalid vector index"));
    }
    const std::optional<QStringList> ivs = m_prefs->getStringList(m_ivListItem);
    // With the one-item list that write leaves, only index 0 passes; "-1" and "1" both parse but
    // are rejected here.
    if (!ivs || *index < 0 || *index >= ivs->size()) {
        throw FormatError(QStringLiteral("Missing vector list or index out of range"));
    }
    const QByteArray iv = decodeBase64(ivs->at(*index), QStringLiteral("vector"));
    const QByteArray plain = AesCtrCipher::decrypt(*key, iv, decodeBase64(*ciphertext, QStringLiteral("ciphertext")));
    co_return decodeUtf8Strict(plain);  // a wrong key must not pass as text
}

// The key and the IV list stay in place; only the entry and its index item go.
QCoro::Task<bool> EncryptedValueStore::remove(QString entry)
{
    co_return co_await m_prefs->apply(removal(entry));
}

}  // namespace tavix
