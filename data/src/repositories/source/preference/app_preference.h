#pragma once

#include "data/src/repositories/source/preference/encrypted_value_store.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "data/src/repositories/source/preference/settings_pref_key.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tavix {

class SecureStore;

QString settingsPrefKeyName(SettingsPrefKey key);

// The application's facade over the preferences store: plain values, the user name, the
// interface language, the cached remote configuration, the developer overrides, the VPN
// settings and the encrypted access token, plus the sign-out cleanup. Synchronous getters read
// the loaded copy; writes complete when the file has been written. A typed read of an entry of
// another type throws PreferenceTypeError.
class AppPreferences {
public:
    static inline const QString accessTokenKey = QStringLiteral("TavixVPNAccessToken");
    static inline const QString keyItem = QStringLiteral("randomKey");
    static inline const QString ivListItem = QStringLiteral("randomKeyList");
    static inline const QString usernameKey = QStringLiteral("username");
    static inline const QString passwordKey = QStringLiteral("password");
    static inline const QString localizationKey = QStringLiteral("TavixVPNLocalization");
    static inline const QString privacyKey = QStringLiteral("privacy");
    static inline const QString devOverrideUrlKey = QStringLiteral("dev_override_url");
    static inline const QString devOverridePortKey = QStringLiteral("dev_override_port");
    static inline const QString devLogsEnabledKey = QStringLiteral("dev_logs_enabled");
    static inline const QString cachedAppConfigKey = QStringLiteral("remote_app_config_v1");

    // The token's key goes to `secureStore`, its ciphertext to `store`.
    AppPreferences(std::shared_ptr<PreferencesStore> store, std::shared_ptr<SecureStore> secureStore);

    PreferencesStore& store() const { return *m_store; }
    const std::shared_ptr<PreferencesStore>& sharedStore() const { return m_store; }

    // An empty token writes nothing and yields false.
    QCoro::Task<bool> saveAccessToken(QString token);
    // The token; "" when none is stored or it cannot be read (damaged data is then cleared).
    QCoro::Task<QString> _readAuthString();
    // Yields whether the file no longer holds the token.
    QCoro::Task<bool> clearAuthData();
    QCoro::Task<> removeSavedPassword();
    // Sign-out: drops the credentials and the VPN settings, keeps what belongs to the installation.
    // Yields whether the token is gone from the file: false (logged) leaves the next start signed in.
    QCoro::Task<bool> clearCurrentUserData();

    QCoro::Task<bool> saveUsername(QString name);
    std::optional<QString> username() const;
    QCoro::Task<bool> saveLocalization(QString languageCode);
    QString localization() const;
    QCoro::Task<> saveCachedAppConfig(QString json);
    std::optional<QString> cachedAppConfig() const;

    QString fetchSpParam(const QString& key) const;
    QCoro::Task<bool> saveSpParam(QString key, QString value);
    bool getBoolParam(const QString& key) const;
    QCoro::Task<bool> saveBoolParam(QString key, bool value);

    bool getBool(SettingsPrefKey key, bool defaultValue = false) const;
    QCoro::Task<bool> saveBool(SettingsPrefKey key, bool value);
    QString getSettingsString(SettingsPrefKey key) const;
    QCoro::Task<bool> saveSettingsString(SettingsPrefKey key, QString value);

private:
    struct DevSettings {
        QString overrideUrl;
        QString overridePort;
        bool logsEnabled = false;
    };

    DevSettings _captureDevSettings() const;
    // Each yields whether its last write reached the file.
    QCoro::Task<bool> _restoreDevSettings(DevSettings settings);
    QCoro::Task<bool> _clearSettingsKeys();

    std::shared_ptr<PreferencesStore> m_store;
    EncryptedValueStore m_encrypted;
};

}  // namespace tavix
