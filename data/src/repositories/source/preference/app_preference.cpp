/*
 * Maps the application's settings onto one key-value store and keeps the access token apart in an
 * encrypted store that shares the same file. Plain getters and setters pass straight through with
 * a default for absent entries. Reading the token separates an unreachable key store, where the
 * data are kept, from damaged data, which are cleared. Sign-out builds on the same clearing step:
 * it captures what must survive, removes credentials and settings, writes the survivors back and
 * tracks whether any write reached the disk.
 */
#include "data/src/repositories/source/preference/app_preference.h"

#include "data/src/repositories/source/preference/secure_store.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "shared/log/stack_trace.h"

#include <exception>

namespace tavix {

namespace {

const QString logName = QStringLiteral("AppPreferences");

// Sign-out removes exactly the keys in this list, so a new SettingsPrefKey has to be added here as
// well as to settingsPrefKeyName, or its value outlives the user.
constexpr SettingsPrefKey allSettingsKeys[] = {SettingsPrefKey::isKillSwitch,   SettingsPrefKey::isAutoConnect,
                                               SettingsPrefKey::isLastSelected, SettingsPrefKey::isRecommended,
                                               SettingsPrefKey::lastSelectedServer, SettingsPrefKey::lastConnectedServer};


}  // namespace

// These texts are the keys in the preferences file; changing one makes values stored under the old
// text unreachable.
QString settingsPrefKeyName(SettingsPrefKey key)
{
    switch (key) {
    case SettingsPrefKey::isKillSwitch:
        return QStringLiteral("isKillSwitch");
    case SettingsPrefKey::isAutoConnect:
        return QStringLiteral("isAutoConnect");
    case SettingsPrefKey::isLastSelected:
        return QStringLiteral("isLastSelected");
    case SettingsPrefKey::isRecommended:
        return QStringLiteral("isRecommended");
    case SettingsPrefKey::lastSelectedServer:
        return QStringLiteral("lastSelectedServer");
    case SettingsPrefKey::lastConnectedServer:
        return QStringLiteral("lastConnectedServer");
    }
    // Reached only for a value outside the listed enumerators, and yields a null string.
    return {};
}

// The store is copied into m_store first and moved into m_encrypted second. This relies on m_store
// being declared before m_encrypted, because members are initialized in declaration order.
AppPreferences::AppPreferences(std::shared_ptr<PreferencesStore> store, std::shared_ptr<SecureStore> secureStore)
    : m_store(store), m_encrypted(std::move(store), std::move(secureStore), keyItem, ivListItem)
{
}

QCoro::Task<bool> AppPreferences::saveAccessToken(QString token)
{
    // An empty token does not erase a stored one; clearAuthData does that.
    if (token.isEmpty()) {
        co_return false;
    }
    co_return co_await m_encrypted.write(accessTokenKey, token);
}

QCoro::Task<QString> AppPreferences::_readAuthString()
{
    // A catch handler may not contain co_await, so the exception is kept here and the clearing
    // runs after the try block.
    std::exception_ptr failure;
    try {
        co_return (co_await m_encrypted.read(accessTokenKey)).value_or(QString());
    } catch (const SecureStoreError& error) {
        // The key could not be fetched: the stored data are intact, so nothing is cleared.
        Log::e(QStringLiteral("Secure store unavailable while reading the access token"), logName,
               QString::fromUtf8(error.what()), StackTrace::current(), false);
        co_return QString();
    } catch (...) {
        failure = std::current_exception();
    }
    Log::e(QStringLiteral("Повреждены сохранённые данные авторизации. Требуется вход."), logName, describeError(failure),
           StackTrace::current());
    // Damaged data would fail again on every read, so they are removed and the caller gets the
    // same empty token as when signed out.
    co_await clearAuthData();
    co_return QString();
}

QCoro::Task<bool> AppPreferences::clearAuthData()
{
    // The result speaks for the token alone; the outcome of removing the password is not part of
    // it.
    const bool removed = co_await m_encrypted.remove(accessTokenKey);
    co_await removeSavedPassword();
    co_return removed;
}

QCoro::Task<> AppPreferences::removeSavedPassword()
{
    // An encrypted value's entry and its index go together, in one write.
    co_await m_encrypted.remove(passwordKey);
}

AppPreferences::DevSettings AppPreferences::_captureDevSettings() const
{
    return DevSettings{fetchSpParam(devOverrideUrlKey), fetchSpParam(devOverridePortKey), getBoolParam(devLogsEnabledKey)};
}

QCoro::Task<bool> AppPreferences::_restoreDevSettings(DevSettings settings)
{
    // The results of the first two writes are dropped: a write carries the whole in-memory copy,
    // so the last one, if it lands, brings the earlier changes along.
    co_await saveSpParam(devOverrideUrlKey, settings.overrideUrl);
    co_await saveSpParam(devOverridePortKey, settings.overridePort);
    co_return co_await saveBoolParam(devLogsEnabledKey, settings.logsEnabled);
}

QCoro::Task<bool> AppPreferences::_clearSettingsKeys()
{
    bool written = false;
    for (SettingsPrefKey key : allSettingsKeys) {
        // Each pass overwrites the flag for the same reason: a successful last removal also puts
        // the earlier ones on disk.
        written = co_await m_store->remove(settingsPrefKeyName(key));
    }
    co_return written;
}

QCoro::Task<bool> AppPreferences::clearCurrentUserData()
{
    // Every write replaces the whole file from the copy in memory, which lost the token at once:
    // the token is gone from the disk as soon as any write from the removal on has landed.
    bool tokenGone = false;
    bool failed = false;
    try {
        // Everything to be kept is read before the first removal. A read that throws on an entry
        // of the wrong type therefore ends the cleanup with nothing removed.
        const std::optional<QString> name = m_store->getString(usernameKey);
        const std::optional<QString> language = m_store->getString(localizationKey);
        const std::optional<QString> privacy = m_store->getString(privacyKey);
        const DevSettings dev = _captureDevSettings();

        tokenGone = co_await clearAuthData();
        // The awaited write stands left of ||, so it runs even when tokenGone is already true;
        // swapping the operands would skip it. If the token's removal reports false but this write
        // lands, tokenGone becomes true.
        tokenGone = co_await _clearSettingsKeys() || tokenGone;

        // Absent values are written back as empty texts, not left absent.
        tokenGone = co_await m_store->setString(usernameKey, name.value_or(QString())) || tokenGone;
        tokenGone = co_await m_store->setString(localizationKey, language.value_or(QString())) || tokenGone;
        tokenGone = co_await m_store->setString(privacyKey, privacy.value_or(QString())) || tokenGone;
        tokenGone = co_await _restoreDevSettings(dev) || tokenGone;
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("Ошибка при очистке данных пользователя"), logName, QString::fromUtf8(error.what()),
               StackTrace::current());
        // Keeps the check below from logging the same cleanup twice. tokenGone retains what the
        // writes before the exception achieved, so the result can still be true.
        failed = true;
    }
    if (!failed && !tokenGone) {
        Log::e(QStringLiteral("Ошибка при очистке данных пользователя"), logName,
               QStringLiteral("The preferences file could not be written: the access token is still stored in %1")
                   .arg(m_store->path()),
               StackTrace::current());
    }
    co_return tokenGone;
}

QCoro::Task<bool> AppPreferences::saveUsername(QString name)
{
    return m_store->setString(usernameKey, name);
}

std::optional<QString> AppPreferences::username() const
{
    return m_store->getString(usernameKey);
}

QCoro::Task<bool> AppPreferences::saveLocalization(QString languageCode)
{
    return m_store->setString(localizationKey, languageCode);
}

QString AppPreferences::localization() const
{
    // An absent language reads as an empty text, which AppConfigLocalDataSource::language turns
    // into "en".
    return m_store->getString(localizationKey).value_or(QString());
}

QCoro::Task<> AppPreferences::saveCachedAppConfig(QString json)
{
    co_await m_store->setString(cachedAppConfigKey, json);
}

std::optional<QString> AppPreferences::cachedAppConfig() const
{
    return m_store->getString(cachedAppConfigKey);
}

QString AppPreferences::fetchSpParam(const QString& key) const
{
    return m_store->getString(key).value_or(QString());
}

QCoro::Task<bool> AppPreferences::saveSpParam(QString key, QString value)
{
    return m_store->setString(key, value);
}

bool AppPreferences::getBoolParam(const QString& key) const
{
    return m_store->getBool(key).value_or(false);
}

QCoro::Task<bool> AppPreferences::saveBoolParam(QString key, bool value)
{
    return m_store->setBool(key, value);
}

bool AppPreferences::getBool(SettingsPrefKey key, bool defaultValue) const
{
    // The default stands in only for an absent entry; a stored false is returned as false.
    return m_store->getBool(settingsPrefKeyName(key)).value_or(defaultValue);
}

QCoro::Task<bool> AppPreferences::saveBool(SettingsPrefKey key, bool value)
{
    return m_store->setBool(settingsPrefKeyName(key), value);
}

QString AppPreferences::getSettingsString(SettingsPrefKey key) const
{
    return m_store->getString(settingsPrefKeyName(key)).value_or(QString());
}

QCoro::Task<bool> AppPreferences::saveSettingsString(SettingsPrefKey key, QString value)
{
    return m_store->setString(settingsPrefKeyName(key), value);
}

}  // namespace tavix
