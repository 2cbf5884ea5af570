#pragma once

#include "domain/src/entity/value_type.h"
#include "shared/json/json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavix {

enum class AppUpdateStatusData { none, optional, requiredUpdate };
TAVIX_ENUM_NAMES(AppUpdateStatusData, "none", "optional", "requiredUpdate");

enum class AppLogLevelData { debug, info, warn, error };
TAVIX_ENUM_NAMES(AppLogLevelData, "debug", "info", "warn", "error");

struct AppUpdateData {
    AppUpdateStatusData status = AppUpdateStatusData::none;
    std::optional<QString> changelog;
    std::optional<qint64> latestBuild;
    std::optional<QString> latestVersion;
    std::optional<qint64> minBuild;
    std::optional<QString> minVersion;
    std::optional<QString> storeUrl;

    bool operator==(const AppUpdateData&) const = default;
};

// Logging settings; the defaults are those of a present "logs" object.
struct AppLogsData {
    bool enabled = true;
    AppLogLevelData level = AppLogLevelData::error;
    qint64 batchMaxBytes = 262144;
    qint64 batchMaxEntries = 500;
    qint64 bufferMaxBytes = 5242880;
    qint64 flushIntervalSec = 300;
    qint64 flushThresholdEntries = 200;
    bool httpBodiesOnError = true;

    bool operator==(const AppLogsData&) const = default;
    // A configuration without a "logs" object: logging off, the other defaults.
    static AppLogsData off();
};

struct AppLinksData {
    std::optional<QString> cabinet;
    std::optional<QString> plans;
    std::optional<QString> signUp;
    std::optional<QString> signIn;
    std::optional<QString> forgotPassword;
    std::optional<QString> terms;
    std::optional<QString> privacy;
    std::optional<QString> rules;
    std::optional<QString> site;

    bool operator==(const AppLinksData&) const = default;
};

// The reply of GET "/app/config", and the "config" member of the cache record.
struct AppConfigData {
    AppUpdateData update;
    AppLogsData logs = AppLogsData::off();
    AppLinksData links;
    QJsonObject features;
    qint64 ttlSeconds = 0;
    std::optional<QDateTime> logsOverrideUntil;

    bool operator==(const AppConfigData&) const = default;

    // A member of a wrong JSON type throws JsonFormatError; a missing, non-integer or non-positive
    // "config_ttl_sec" throws FormatError("Invalid app configuration").
    static AppConfigData fromJson(const QJsonObject& object);
    // As fromJson, from the document's text, which also refuses a ttl written with a fraction or
    // an exponent (600.0), a difference the parsed object no longer shows.
    static AppConfigData fromJsonText(const QByteArray& text);
    // Every member written, absent values as null.
    OrderedJson toJson() const;
};

}  // namespace tavix
