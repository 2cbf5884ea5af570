/*
 * Finds the per-user files and opens the stores kept in them. A preferences file that fails to
 * parse is renamed within its folder before a second open, while the secure store is created
 * straight from its fallback path and the caller's timers. Both paths derive from the one folder
 * given at construction, so the background read and the later open reach the same file.
 */
#include "data/src/di/service_module.h"

#include "data/src/repositories/source/preference/preferences_parse_error.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "data/src/repositories/source/preference/system_secure_store.h"
#include "shared/log/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace tavix {

namespace {

// The first free "<file>.corrupt", "<file>.corrupt.1", ... beside the file.
QString asideName(const QString& path)
{
    // With both ".corrupt" and ".corrupt.1" taken, the result ends in ".corrupt.2", so earlier
    // copies are kept.
    const QString base = path + QStringLiteral(".corrupt");
    QString candidate = base;
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        candidate = base + QLatin1Char('.') + QString::number(n);
    }
    return candidate;
}

}  // namespace

ServiceModule::ServiceModule(QString dataDir) : m_dataDir(std::move(dataDir)) {}

QString ServiceModule::defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ServiceModule::preferencesPath() const
{
    return QDir(m_dataDir).filePath(preferencesFileName);
}

QCoro::Task<std::shared_ptr<PreferencesStore>> ServiceModule::prefs()
{
    const QString path = preferencesPath();
    // Carries the error text out of the handler, because co_await is not allowed inside a catch
    // block.
    std::optional<QString> parseFailure;
    try {
        co_return co_await PreferencesStore::open(path);
    } catch (const PreferencesParseError& error) {
        parseFailure = QString::fromUtf8(error.what());
    }
    if (QFileInfo::exists(path)) {
        const QString aside = asideName(path);
        // The rename must succeed before the second open, which would otherwise meet the same
        // unreadable file.
        if (!QFile::rename(path, aside)) {
            throw std::runtime_error(QStringLiteral("Cannot move the unreadable preferences file aside").toStdString());
        }
        Log::e(QStringLiteral("Preferences file could not be read; moved aside to %1, starting with defaults")
                   .arg(QFileInfo(aside).fileName()),
               QStringLiteral("ServiceModule"), *parseFailure);
    }
    co_return co_await PreferencesStore::open(path);
}

void ServiceModule::preparePrefs() const
{
    PreferencesStore::prepareInBackground(preferencesPath());
}

std::shared_ptr<SecureStore> ServiceModule::secureStore(std::shared_ptr<TimerService> timers) const
{
    return SystemSecureStore::create(QDir(m_dataDir).filePath(secureFallbackFileName), std::move(timers));
}

}  // namespace tavix
