#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tavix {

class AppPreferences;
class PreferencesStore;

// The catalog's stored values: the accepted envelope text, its check time and the last working
// API base. An entry of the wrong type reads as missing.
class EndpointLocalDataSource {
public:
    static inline const QString manifestKey = QStringLiteral("tavix.failover.manifest");
    static inline const QString manifestCheckedAtKey = QStringLiteral("tavix.failover.manifestSavedAt");
    static inline const QString lastApiKey = QStringLiteral("tavix.failover.lastApi");

    explicit EndpointLocalDataSource(std::shared_ptr<AppPreferences> preferences);
    virtual ~EndpointLocalDataSource() = default;

    virtual std::optional<QString> manifest() const;
    virtual QCoro::Task<bool> saveManifest(QString text);
    // Milliseconds since 1970-01-01 UTC.
    virtual std::optional<qint64> manifestCheckedAt() const;
    virtual QCoro::Task<bool> saveManifestCheckedAt(qint64 milliseconds);
    virtual QString lastApiEndpoint() const;
    virtual QCoro::Task<bool> saveLastApiEndpoint(QString base);

private:
    std::shared_ptr<AppPreferences> m_preferences;
};

}  // namespace tavix
