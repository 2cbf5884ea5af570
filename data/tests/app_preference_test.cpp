/*
 * Drives AppPreferences over a temporary preferences store and a fake secure store, mostly along
 * the path of an access token from saveAccessToken to _readAuthString. The token is spread over
 * linked pieces: the AES key in the secure store, the Base64 ciphertext under accessTokenKey, and
 * an entry named by that ciphertext whose value is the index of its vector in ivListItem. Tests
 * call reopen() to lose what was held in memory, then break or block one piece and check what is
 * returned, logged and kept. The remaining tests cover settings, the saved password and what
 * sign-out removes.
 */
#include "data/src/repositories/source/preference/aes_ctr_cipher.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/preference/preference_type_error.h"
#include "data/testing/temp_preferences.h"
#include "error_log_capture.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::FakeSecureStore;
using tavix::testing::TempPreferences;

namespace {

// Russian for "Saved authorization data is damaged. Sign-in is required." The damage test looks
// for this text in the captured log, so rewording the logged message has to be matched here.
const QString damagedMessage = QStringLiteral("Повреждены сохранённые данные авторизации. Требуется вход.");

class AppPreferencesTest : public ::testing::Test {
protected:
    // Both accessors go through temp on each call instead of keeping a reference, so they also
    // give the current objects after temp.reopen().
    PreferencesStore& store() { return *temp.store; }
    AppPreferences& prefs() { return *temp.prefs; }
    // A missing token comes back as an empty string, so this helper can't tell "absent" from
    // "stored empty".
    QString storedCiphertext() { return store().getString(AppPreferences::accessTokenKey).value_or(QString()); }

    TempPreferences temp;
};

TEST_F(AppPreferencesTest, EmptyTokenWritesNothing)
{
    // An empty token is refused with false, not an exception, and before any side effect: not even
    // an encryption key is created for it.
    EXPECT_FALSE(await(prefs().saveAccessToken(QString())));
    EXPECT_TRUE(store().keys().isEmpty());
    EXPECT_TRUE(temp.secure->items.isEmpty());
}

TEST_F(AppPreferencesTest, TokenRoundTripKeepsTheKeyOutOfThePreferences)
{
    // The Cyrillic part makes characters and bytes differ: 20 characters but 25 bytes in UTF-8.
    // The size checks below therefore count bytes, and the round trip proves that the text
    // encoding survives.
    const QString token = QStringLiteral("eyJhbGciOi.токен.sig");
    ASSERT_TRUE(await(prefs().saveAccessToken(token)));

    EXPECT_FALSE(store().contains(AppPreferences::keyItem));
    const QByteArray key = QByteArray::fromBase64(temp.secure->items.value(AppPreferences::keyItem).toLatin1());
    // 32 bytes is the key length of AES-256; the secure store keeps the key as Base64 text.
    EXPECT_EQ(key.size(), 32);

    const QString ciphertext = storedCiphertext();
    const QByteArray cipherBytes = QByteArray::fromBase64(ciphertext.toLatin1());
    // The ciphertext has to be 1 to 16 bytes longer than the token, as padding to 16-byte blocks
    // makes it: 25 bytes become 32. CTR mode without padding would add nothing and fail the first
    // check.
    EXPECT_GT(cipherBytes.size(), token.toUtf8().size());
    EXPECT_LE(cipherBytes.size(), token.toUtf8().size() + 16);
    // The ciphertext doubles as the name of a preference entry, whose value is the vector's
    // position in ivListItem as decimal text. The first token uses position 0.
    EXPECT_EQ(store().getString(ciphertext), QStringLiteral("0"));
    const QStringList ivs = store().getStringList(AppPreferences::ivListItem).value();
    ASSERT_EQ(ivs.size(), 1);
    const QByteArray iv = QByteArray::fromBase64(ivs.first().toLatin1());
    // Decrypting by hand from the stored pieces checks the storage layout itself, which a round
    // trip through AppPreferences alone would not reveal.
    EXPECT_EQ(AesCtrCipher::decrypt(key, iv, cipherBytes), token.toUtf8());

    EXPECT_EQ(await(prefs()._readAuthString()), token);
    // The read before this may use a key still in memory; the one after it has to fetch the key
    // from the secure store.
    temp.reopen();
    EXPECT_EQ(await(temp.prefs->_readAuthString()), token);
}

TEST_F(AppPreferencesTest, ANewTokenSupersedesTheOldEntries)
{
    ASSERT_TRUE(await(prefs().saveAccessToken(QStringLiteral("first"))));
    // Taken before the second save, which overwrites accessTokenKey; after that the name of the
    // old index entry could no longer be found.
    const QString firstCiphertext = storedCiphertext();
    ASSERT_TRUE(await(prefs().saveAccessToken(QStringLiteral("second"))));

    EXPECT_FALSE(store().contains(firstCiphertext));
    // The vector list is replaced, not extended, so the new token's index is 0 again and old
    // vectors don't pile up.
    EXPECT_EQ(store().getStringList(AppPreferences::ivListItem).value().size(), 1);
    EXPECT_EQ(store().getString(storedCiphertext()), QStringLiteral("0"));
    EXPECT_EQ(temp.secure->writeCount, 1);  // one key for the installation
    EXPECT_EQ(await(prefs()._readAuthString()), QStringLiteral("second"));
}

TEST_F(AppPreferencesTest, OverlappingWritesLeaveTheLaterToken)
{
    // The first save is held unfinished while the second is issued. Both must report success, and
    // the later call must win whatever way their steps interleave.
    tavix::testing::Started<bool> first(prefs().saveAccessToken(QStringLiteral("first")));
    EXPECT_TRUE(await(prefs().saveAccessToken(QStringLiteral("second"))));
    EXPECT_TRUE(first.done() && first.value());
    // One write means both saves used the same key. Had each made its own, the stored token could
    // end up encrypted with a key that was overwritten.
    EXPECT_EQ(temp.secure->writeCount, 1);
    EXPECT_EQ(await(prefs()._readAuthString()), QStringLiteral("second"));
}

TEST_F(AppPreferencesTest, NoTokenReadsEmptyWithoutLoggingOrMakingAKey)
{
    ErrorLogCapture errors;
    // Having no token is the ordinary signed-out state, so it must stay apart from damage: same
    // empty result, but no log entry.
    EXPECT_EQ(await(prefs()._readAuthString()), QString());
    EXPECT_TRUE(errors.reasons().isEmpty());
    EXPECT_TRUE(temp.secure->items.isEmpty());
    EXPECT_FALSE(store().contains(AppPreferences::keyItem));
}

TEST_F(AppPreferencesTest, DamagedTokenDataSignsOutAndLogs)
{
    // Each row breaks one link of a token that was saved correctly. The second argument is the
    // ciphertext, needed because it names the index entry. Index "1" is out of range since a
    // single save leaves one vector, at position 0.
    const std::pair<const char*, std::function<void(TempPreferences&, const QString&)>> damages[] = {
        {"key removed", [](TempPreferences& t, const QString&) { t.secure->items.clear(); }},
        {"index removed", [](TempPreferences& t, const QString& c) { await(t.store->remove(c)); }},
        {"index not a number", [](TempPreferences& t, const QString& c) { await(t.store->setString(c, QStringLiteral("x"))); }},
        {"index out of range", [](TempPreferences& t, const QString& c) { await(t.store->setString(c, QStringLiteral("1"))); }},
        {"vector list removed", [](TempPreferences& t, const QString&) { await(t.store->remove(AppPreferences::ivListItem)); }},
        {"vector not Base64",
         [](TempPreferences& t, const QString&) { await(t.store->setStringList(AppPreferences::ivListItem, {QStringLiteral("!!")})); }},
        {"ciphertext not Base64",
         [](TempPreferences& t, const QString& c) {
             // The valid index is copied to the new name first, so the lookup of the vector still
             // succeeds and the ciphertext itself is what fails to decode.
             const QString bad = QStringLiteral("***");
             await(t.store->setString(bad, t.store->getString(c).value()));
             await(t.store->setString(AppPreferences::accessTokenKey, bad));
         }},
        {"token of another type", [](TempPreferences& t, const QString&) { await(t.store->setBool(AppPreferences::accessTokenKey, true)); }},
        {"decrypts to malformed UTF-8",
         [](TempPreferences& t, const QString&) {
             // Encrypting with the real key and vector lets decryption succeed, which leaves the
             // UTF-8 check as the step that must object: the bytes 0xff and 0xfe never occur in
             // valid UTF-8.
             const QByteArray key = QByteArray::fromBase64(t.secure->items.value(AppPreferences::keyItem).toLatin1());
             const QByteArray iv = QByteArray::fromBase64(t.store->getStringList(AppPreferences::ivListItem)->first().toLatin1());
             const QString bad = QString::fromLatin1(AesCtrCipher::encrypt(key, iv, QByteArray("\xff\xfe tok")).toBase64());
             await(t.store->setString(bad, QStringLiteral("0")));
             await(t.store->setString(AppPreferences::accessTokenKey, bad));
         }},
    };
    for (const auto& [name, damage] : damages) {
        // Each row gets its own stores, so damage from one row can't reach the next.
        TempPreferences t;
        ASSERT_TRUE(await(t.prefs->saveAccessToken(QStringLiteral("token"))));
        // Planted to show that the damage path clears the saved password together with the token.
        await(t.store->setString(AppPreferences::passwordKey, QStringLiteral("legacy")));
        const QString ciphertext = t.store->getString(AppPreferences::accessTokenKey).value();
        const bool hadKey = !t.secure->items.isEmpty();
        damage(t, ciphertext);
        t.reopen();  // a fresh process: no key held in memory

        // Created after the damage is done, so it captures just what the read logs.
        ErrorLogCapture errors;
        EXPECT_EQ(await(t.prefs->_readAuthString()), QString()) << name;
        EXPECT_TRUE(errors.contains(damagedMessage)) << name;
        EXPECT_FALSE(t.store->contains(AppPreferences::accessTokenKey)) << name;
        EXPECT_FALSE(t.store->contains(AppPreferences::passwordKey)) << name;
        // The key must outlive the forced sign-out, and where it was removed the read must not
        // replace it. The name is wrapped in std::string to compare text and not pointers.
        EXPECT_EQ(!t.secure->items.isEmpty(), hadKey && std::string(name) != "key removed") << name;  // no key is made
    }
}

TEST_F(AppPreferencesTest, UnreachableSecureStoreKeepsTheToken)
{
    ASSERT_TRUE(await(prefs().saveAccessToken(QStringLiteral("token"))));
    // Without reopening, the key could be served from memory and the failing secure store would
    // never be asked.
    temp.reopen();
    temp.secure->failReads = FakeSecureStore::Failure::error;
    EXPECT_EQ(await(temp.prefs->_readAuthString()), QString());
    // A secure store that fails to answer is not the same as a missing key: the read gives an
    // empty token but deletes nothing, since the failure may pass.
    EXPECT_TRUE(store().contains(AppPreferences::accessTokenKey));
    temp.secure->failReads = FakeSecureStore::Failure::none;
    // Succeeds without another reopen, so the failed read must not be remembered as "no key".
    EXPECT_EQ(await(temp.prefs->_readAuthString()), QStringLiteral("token"));
}

TEST_F(AppPreferencesTest, RefusedKeyWriteSavesNoToken)
{
    temp.secure->failWrites = FakeSecureStore::Failure::error;
    // The key has to be stored before the token. In the other order a refused key write would
    // leave a ciphertext that nothing can decrypt after a restart.
    EXPECT_ANY_THROW(await(prefs().saveAccessToken(QStringLiteral("token"))));
    EXPECT_FALSE(store().contains(AppPreferences::accessTokenKey));
}

// A store written by an earlier version: the key beside the ciphertext, a longer vector list.
TEST_F(AppPreferencesTest, LegacyKeyIsMovedToTheSecureStore)
{
    const QByteArray key = AesCtrCipher::randomBytes(32);
    const QByteArray iv = AesCtrCipher::randomBytes(16);
    const QString ciphertext = QString::fromLatin1(AesCtrCipher::encrypt(key, iv, "legacy-token").toBase64());
    // Index "1" selects the second vector; the first is random filler. A reader that always took
    // the first would decrypt to garbage, so this also proves that the index is honoured.
    PreferencesStore::Changes legacy;
    legacy.put(AppPreferences::keyItem, QString::fromLatin1(key.toBase64()))
        .put(AppPreferences::ivListItem, QStringList{QString::fromLatin1(AesCtrCipher::randomBytes(16).toBase64()),
                                                     QString::fromLatin1(iv.toBase64())})
        .put(ciphertext, QStringLiteral("1"))
        .put(AppPreferences::accessTokenKey, ciphertext);
    ASSERT_TRUE(await(store().apply(std::move(legacy))));
    temp.reopen();

    // Reading is what triggers the move; no separate migration call is needed.
    EXPECT_EQ(await(temp.prefs->_readAuthString()), QStringLiteral("legacy-token"));
    EXPECT_FALSE(temp.store->contains(AppPreferences::keyItem));
    // The very same key has to arrive in the secure store, because a fresh one could not decrypt
    // the existing token.
    EXPECT_EQ(QByteArray::fromBase64(temp.secure->items.value(AppPreferences::keyItem).toLatin1()), key);

    // With the copy in the preferences gone, this start depends on the secure store alone.
    temp.reopen();
    EXPECT_EQ(await(temp.prefs->_readAuthString()), QStringLiteral("legacy-token"));
    ASSERT_TRUE(await(temp.prefs->saveAccessToken(QStringLiteral("new"))));
    // Saving over a moved token also drops the index entry named by its old ciphertext, while the
    // moved key stays in use.
    EXPECT_FALSE(temp.store->contains(ciphertext));
    EXPECT_EQ(QByteArray::fromBase64(temp.secure->items.value(AppPreferences::keyItem).toLatin1()), key);
}

TEST_F(AppPreferencesTest, RemoveSavedPassword)
{
    // passwordKey holds the name of another entry, here "abc". That entry is deleted only when its
    // value reads as a number, as a vector index does; entryStays marks the case where it holds
    // something else and must be left alone.
    struct Case {
        const char* name;
        std::function<void(PreferencesStore&)> setup;
        bool entryStays;
    };
    const Case cases[] = {
        {"index entry", [](PreferencesStore& s) { await(s.setString(QStringLiteral("abc"), QStringLiteral("3"))); }, false},
        {"entry not a number", [](PreferencesStore& s) { await(s.setString(QStringLiteral("abc"), QStringLiteral("x"))); }, true},
    };
    for (const Case& c : cases) {
        TempPreferences t;
        await(t.store->setString(AppPreferences::passwordKey, QStringLiteral("abc")));
        c.setup(*t.store);
        await(t.prefs->removeSavedPassword());
        EXPECT_FALSE(t.store->contains(AppPreferences::passwordKey)) << c.name;
        EXPECT_EQ(t.store->contains(QStringLiteral("abc")), c.entryStays) << c.name;
    }
    TempPreferences t;
    // A boolean can't name an entry, yet the removal has to go through instead of failing on the
    // type.
    await(t.store->setBool(AppPreferences::passwordKey, true));
    await(t.prefs->removeSavedPassword());
    EXPECT_FALSE(t.store->contains(AppPreferences::passwordKey));
}

TEST_F(AppPreferencesTest, SignOutKeepsWhatBelongsToTheInstallation)
{
    ASSERT_TRUE(await(prefs().saveAccessToken(QStringLiteral("token"))));
    await(prefs().saveLocalization(QStringLiteral("ru")));
    await(prefs().saveSpParam(QStringLiteral("privacy"), QStringLiteral("false")));
    await(prefs().saveSpParam(QStringLiteral("dev_override_url"), QStringLiteral("https://dev.example")));
    await(prefs().saveCachedAppConfig(QStringLiteral("{\"config\":1}")));
    await(prefs().saveSpParam(QStringLiteral("tavix.failover.lastApi"), QStringLiteral("https://api.example/api")));
    // This millisecond count does not fit in 32 bits, so it also checks that integers keep their
    // 64-bit width.
    await(store().setInt(QStringLiteral("tavix.failover.manifestSavedAt"), 1700000000000LL));
    // Saved as false on purpose: the later read passes true as its default, so a value that
    // survived sign-out would show.
    await(prefs().saveBool(SettingsPrefKey::isRecommended, false));
    await(prefs().saveBool(SettingsPrefKey::isKillSwitch, true));
    await(prefs().saveSettingsString(SettingsPrefKey::lastConnectedServer, QStringLiteral("{\"id\":3}")));
    await(store().setString(AppPreferences::passwordKey, QStringLiteral("old")));

    ErrorLogCapture errors;
    await(prefs().clearCurrentUserData());
    // Sign-out logs its failures and still completes, so an empty log is the evidence that it ran
    // to the end.
    EXPECT_TRUE(errors.reasons().isEmpty());
    temp.reopen();
    AppPreferences& after = *temp.prefs;

    EXPECT_EQ(await(after._readAuthString()), QString());
    EXPECT_FALSE(temp.store->contains(AppPreferences::passwordKey));
    EXPECT_EQ(after.username(), QString());  // never written: now an empty text
    EXPECT_EQ(after.localization(), QStringLiteral("ru"));
    EXPECT_EQ(after.fetchSpParam(QStringLiteral("privacy")), QStringLiteral("false"));
    EXPECT_EQ(after.fetchSpParam(QStringLiteral("dev_override_url")), QStringLiteral("https://dev.example"));
    EXPECT_EQ(temp.store->getBool(QStringLiteral("dev_logs_enabled")), false);
    EXPECT_EQ(after.cachedAppConfig(), QStringLiteral("{\"config\":1}"));
    EXPECT_EQ(after.fetchSpParam(QStringLiteral("tavix.failover.lastApi")), QStringLiteral("https://api.example/api"));
    EXPECT_EQ(temp.store->getInt(QStringLiteral("tavix.failover.manifestSavedAt")), 1700000000000LL);
    // The names are written out as stored, and some were never set here. Each must be absent, not
    // reset to false, so that callers' own defaults apply again.
    for (const char* key : {"isKillSwitch", "isAutoConnect", "isLastSelected", "isRecommended", "lastSelectedServer",
                            "lastConnectedServer"}) {
        EXPECT_FALSE(temp.store->contains(QString::fromLatin1(key))) << key;
    }
    EXPECT_TRUE(after.getBool(SettingsPrefKey::isRecommended, true));
    EXPECT_FALSE(temp.secure->items.isEmpty());  // the installation's key stays
}

TEST_F(AppPreferencesTest, SignOutFailureIsLoggedAndCompletes)
{
    await(store().setBool(AppPreferences::usernameKey, true));  // a typed read fails
    ErrorLogCapture errors;
    await(prefs().clearCurrentUserData());
    // The Russian text means "Error while clearing user data". Since the await above returns
    // normally, a caller can finish signing out even when the clearing fails.
    EXPECT_TRUE(errors.contains(QStringLiteral("Ошибка при очистке данных пользователя")));
}

TEST_F(AppPreferencesTest, FreshStoreDefaults)
{
    EXPECT_FALSE(prefs().getBool(SettingsPrefKey::isKillSwitch));
    EXPECT_TRUE(prefs().getBool(SettingsPrefKey::isRecommended, true));
    EXPECT_EQ(prefs().getSettingsString(SettingsPrefKey::lastConnectedServer), QString());
    EXPECT_EQ(prefs().localization(), QString());
    // username and cachedAppConfig report "never stored" as nullopt, while the other text getters
    // here fall back to an empty string. Callers may only tell the two states apart for the
    // former.
    EXPECT_EQ(prefs().username(), std::nullopt);
    EXPECT_EQ(prefs().cachedAppConfig(), std::nullopt);
    EXPECT_EQ(prefs().fetchSpParam(QStringLiteral("tavix.failover.lastApi")), QString());
    EXPECT_FALSE(prefs().getBoolParam(QStringLiteral("dev_logs_enabled")));
}

TEST_F(AppPreferencesTest, SettingsKeysUseTheirNames)
{
    await(prefs().saveBool(SettingsPrefKey::isAutoConnect, true));
    await(prefs().saveSettingsString(SettingsPrefKey::lastSelectedServer, QStringLiteral("s")));
    // Checked against literal names because these are the keys on disk: a changed name would
    // orphan values that are already saved.
    EXPECT_EQ(store().getBool(QStringLiteral("isAutoConnect")), true);
    EXPECT_EQ(store().getString(QStringLiteral("lastSelectedServer")), QStringLiteral("s"));
    await(store().setString(QStringLiteral("isLastSelected"), QStringLiteral("yes")));
    // A value of the wrong type throws; it is not quietly replaced by the default.
    EXPECT_THROW(prefs().getBool(SettingsPrefKey::isLastSelected), PreferenceTypeError);
}

}  // namespace
