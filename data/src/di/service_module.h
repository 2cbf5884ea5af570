#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace tavix {

class PreferencesStore;
class SecureStore;
class TimerService;

// Module of the data package's registration that opens the per-user stores.
class ServiceModule {
public:
    static inline const QString preferencesFileName = QStringLiteral("preferences.json");
    static inline const QString secureFallbackFileName = QStringLiteral("secure_items.json");

    // `dataDir` is the per-user application-data folder.
    explicit ServiceModule(QString dataDir = defaultDataDir());

    static QString defaultDataDir();

    const QString& dataDir() const { return m_dataDir; }
    QString preferencesPath() const;

    // Opens the preferences store. A file that cannot be parsed is moved aside (kept for
    // inspection), the event is logged and an empty store is opened; any other failure, or a
    // failure of that second opening, propagates.
    QCoro::Task<std::shared_ptr<PreferencesStore>> prefs();
    // Starts reading the preferences file on a pool thread, for the `prefs` to come.
    void preparePrefs() const;

    // The operating system's secure store, each keychain call bounded on `timers`; a user-only
    // file where no keychain runs.
    std::shared_ptr<SecureStore> secureStore(std::shared_ptr<TimerService> timers) const;

private:
    QString m_dataDir;
};

}  // namespace tavix
