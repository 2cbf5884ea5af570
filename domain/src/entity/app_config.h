/*
 * Holds the client's remotely supplied configuration as plain value types and adds the rule for
 * when a cached copy is no longer usable. RemoteAppConfig gathers the update, log and link
 * settings with a lifetime; CachedAppConfig adds the moment of fetching, and its isExpired()
 * weighs that moment against the lifetime and the log override. Each struct compares member by
 * member and hands itself to describe() for its text form. A new member joins operator== by
 * itself, but enters fields() only when it is listed there.
 */
#pragma once

#include "domain/src/entity/client_log_enums.h"
#include "domain/src/entity/value_type.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace tavix {

// What the client is to do about updates (written "required" on the wire).
enum class AppUpdateStatus { none, optional, requiredUpdate };
// The texts follow the order of the enumerators, so a new status needs its text at the same
// position.
TAVIX_ENUM_NAMES(AppUpdateStatus, "none", "optional", "requiredUpdate");

struct AppUpdateConfig {
    AppUpdateStatus status = AppUpdateStatus::none;
    std::optional<QString> changelog;
    std::optional<qint64> latestBuild;
    std::optional<QString> latestVersion;
    std::optional<qint64> minBuild;
    std::optional<QString> minVersion;
    std::optional<QString> storeUrl;

    bool operator==(const AppUpdateConfig&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AppUpdateConfig";
    static constexpr auto fields()
    {
        using T = AppUpdateConfig;
        return std::tuple{field("status", &T::status),         field("changelog", &T::changelog),
                          field("latestBuild", &T::latestBuild), field("latestVersion", &T::latestVersion),
                          field("minBuild", &T::minBuild),     field("minVersion", &T::minVersion),
                          field("storeUrl", &T::storeUrl)};
    }
};

// Settings of the client diagnostic log; the defaults are those of a configuration without logs.
struct AppLogsConfig {
    bool enabled = false;
    ClientLogLevel level = ClientLogLevel::error;
    // 256 KiB, as 256 * 1024; twenty such batches fill the default bufferMaxBytes of 5 MiB.
    qint64 batchMaxBytes = 262144;
    qint64 batchMaxEntries = 500;
    qint64 bufferMaxBytes = 5242880;
    qint64 flushIntervalSec = 300;
    // At the defaults this count of 200 lies below batchMaxEntries (500), so entries that just
    // reach the threshold still fit one batch by number.
    qint64 flushThresholdEntries = 200;
    bool httpBodiesOnError = true;

    bool operator==(const AppLogsConfig&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AppLogsConfig";
    static constexpr auto fields()
    {
        using T = AppLogsConfig;
        return std::tuple{field("enabled", &T::enabled),
                          field("level", &T::level),
                          field("batchMaxBytes", &T::batchMaxBytes),
                          field("batchMaxEntries", &T::batchMaxEntries),
                          field("bufferMaxBytes", &T::bufferMaxBytes),
                          field("flushIntervalSec", &T::flushIntervalSec),
                          field("flushThresholdEntries", &T::flushThresholdEntries),
                          field("httpBodiesOnError", &T::httpBodiesOnError)};
    }
};

struct AppLinksConfig {
    // std::nullopt and an empty text are distinct and compare unequal, so test for presence before
    // reading a link.
    std::optional<QString> cabinet;
    std::optional<QString> plans;
    std::optional<QString> signUp;
    std::optional<QString> signIn;
    std::optional<QString> forgotPassword;
    std::optional<QString> terms;
    std::optional<QString> privacy;
    std::optional<QString> rules;
    std::optional<QString> site;

    bool operator==(const AppLinksConfig&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AppLinksConfig";
    static constexpr auto fields()
    {
        using T = AppLinksConfig;
        return std::tuple{field("cabinet", &T::cabinet), field("plans", &T::plans),
                          field("signUp", &T::signUp),   field("signIn", &T::signIn),
                          field("forgotPassword", &T::forgotPassword), field("terms", &T::terms),
                          field("privacy", &T::privacy), field("rules", &T::rules),
                          field("site", &T::site)};
    }
};

struct RemoteAppConfig {
    AppUpdateConfig update;
    AppLogsConfig logs;
    AppLinksConfig links;
    QJsonObject features;  // exactly as sent; nothing interprets it
    // isExpired() compares in milliseconds with >=: a ttl of 60 s is 60000 ms, so an age of 59999
    // ms passes this test and 60000 ms is expired. The default of 0 makes a copy expire at once.
    std::chrono::seconds ttl{0};
    // Can only shorten the life of a cached copy: once this instant is reached the copy is expired
    // even with ttl left. Absent, it has no effect; present but invalid, it expires the copy.
    std::optional<QDateTime> logsOverrideUntil;

    bool operator==(const RemoteAppConfig&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "RemoteAppConfig";
    static constexpr auto fields()
    {
        using T = RemoteAppConfig;
        return std::tuple{field("update", &T::update),     field("logs", &T::logs),
                          field("links", &T::links),       field("features", &T::features),
                          field("ttl", &T::ttl),           field("logsOverrideUntil", &T::logsOverrideUntil)};
    }
};

struct CachedAppConfig {
    RemoteAppConfig config;
    // Invalid by default, so a CachedAppConfig that was never filled counts as expired. So does
    // one fetched later than `now`, as happens after the clock is set back.
    QDateTime fetchedAt;

    // Compares instants only. An invalid `now` or `fetchedAt` counts as expired.
    bool isExpired(const QDateTime& now) const;

    bool operator==(const CachedAppConfig&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "CachedAppConfig";
    static constexpr auto fields()
    {
        using T = CachedAppConfig;
        return std::tuple{field("config", &T::config), field("fetchedAt", &T::fetchedAt)};
    }
};

}  // namespace tavix
