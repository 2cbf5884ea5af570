#pragma once

#include "shared/constants/flavor.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace tavix {

class AppPreferences;

// Developer overrides kept in the preferences: another API base, another port, the log switch.
// An override URL is used only when it is https, or http to a loopback address, so a stored
// value alone cannot send the bearer token in the clear to another host.
class DevConfig {
public:
    static inline const QString overrideUrlKey = QStringLiteral("dev_override_url");
    static inline const QString overridePortKey = QStringLiteral("dev_override_port");
    static inline const QString logsEnabledKey = QStringLiteral("dev_logs_enabled");
    static inline const QString migratedKey = QStringLiteral("dev_prod_override_migrated");

    explicit DevConfig(std::shared_ptr<AppPreferences> preferences, Flavor flavor = kAppFlavor());
    virtual ~DevConfig() = default;

    QString baseUrlOverride() const;
    QString portOverride() const;
    bool logsEnabled() const;

    // Whether a URL override is set and may be used (see above).
    bool hasBaseUrlOverride() const;
    static bool isAcceptableOverride(const QString& url);

    QString effectiveBaseUrl() const;
    bool isUsingProdServer() const;

    QCoro::Task<> init();
    QCoro::Task<> setLogsEnabled(bool enabled);
    QCoro::Task<> setBaseUrl(QString url);
    QCoro::Task<> setPort(QString port);
    QCoro::Task<QString> switchToOppositeServer();

private:
    QString flavorBase() const;

    std::shared_ptr<AppPreferences> m_preferences;
    Flavor m_flavor;
    mutable QString m_lastRefused;
};

}  // namespace tavix
