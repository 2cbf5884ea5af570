/*
 * Reads the application configuration from JSON and writes it back. fromJsonText checks how the
 * lifetime is written in the raw text, then hands the parsed object to fromJson, which passes each
 * section that is present to its own reader. A section that is absent keeps the defaults of
 * AppConfigData, which for logs means off. toJson uses the same keys and status words as the
 * readers, so its output can be read again as long as ttlSeconds is positive.
 */
#include "data/src/repositories/model/app_config_data.h"

#include "data/src/repositories/model/client_log_entry_data.h"
#include "shared/errors/format_error.h"
#include "shared/json/json_reader.h"

#include <QVariant>

namespace tavix {

namespace {

// Keeps the key in the output: an absent value becomes a default OrderedJson, written as null,
// instead of being dropped.
OrderedJson orNull(const std::optional<QString>& value)
{
    return value ? OrderedJson(*value) : OrderedJson();
}

OrderedJson orNull(const std::optional<qint64>& value)
{
    return value ? OrderedJson(*value) : OrderedJson();
}

AppUpdateData readUpdate(const JsonReader& reader)
{
    AppUpdateData update;
    // The status is matched by hand because the word in the JSON is "required" while the
    // enumeration's own name is "requiredUpdate". Any other text, "requiredUpdate" included, gives
    // none, and so does an absent status.
    if (const auto status = reader.optText(QStringLiteral("status"))) {
        update.status = *status == QStringLiteral("required")
                            ? AppUpdateStatusData::requiredUpdate
                            : (*status == QStringLiteral("optional") ? AppUpdateStatusData::optional : AppUpdateStatusData::none);
    }
    update.changelog = reader.optText(QStringLiteral("changelog"));
    update.latestBuild = reader.optInteger(QStringLiteral("latest_build"));
    update.latestVersion = reader.optText(QStringLiteral("latest_version"));
    update.minBuild = reader.optInteger(QStringLiteral("min_build"));
    update.minVersion = reader.optText(QStringLiteral("min_version"));
    update.storeUrl = reader.optText(QStringLiteral("store_url"));
    return update;
}

AppLogsData readLogs(const JsonReader& reader)
{
    AppLogsData logs;
    // An object without "enabled" turns logging on, whereas a configuration without the whole
    // "logs" object leaves it off.
    logs.enabled = reader.flag(QStringLiteral("enabled"), true);
    if (const auto level = reader.optText(QStringLiteral("level"))) {
        // An unknown level name falls back to error instead of failing the configuration.
        logs.level = enumFromName<AppLogLevelData>(*level).value_or(AppLogLevelData::error);
    }
    // The member's current value is passed as the fallback, so the limits have their defaults in
    // one place, the struct: without "batch_max_bytes" the value stays 262144.
    logs.batchMaxBytes = reader.integer(QStringLiteral("batch_max_bytes"), logs.batchMaxBytes);
    logs.batchMaxEntries = reader.integer(QStringLiteral("batch_max_entries"), logs.batchMaxEntries);
    logs.bufferMaxBytes = reader.integer(QStringLiteral("buffer_max_bytes"), logs.bufferMaxBytes);
    logs.flushIntervalSec = reader.integer(QStringLiteral("flush_interval_sec"), logs.flushIntervalSec);
    logs.flushThresholdEntries = reader.integer(QStringLiteral("flush_threshold_entries"), logs.flushThresholdEntries);
    logs.httpBodiesOnError = reader.flag(QStringLiteral("http_bodies_on_error"), true);
    return logs;
}

AppLinksData readLinks(const JsonReader& reader)
{
    AppLinksData links;
    links.cabinet = reader.optText(QStringLiteral("cabinet"));
    links.plans = reader.optText(QStringLiteral("plans"));
    links.signUp = reader.optText(QStringLiteral("sign_up"));
    links.signIn = reader.optText(QStringLiteral("sign_in"));
    links.forgotPassword = reader.optText(QStringLiteral("forgot_password"));
    links.terms = reader.optText(QStringLiteral("terms"));
    links.privacy = reader.optText(QStringLiteral("privacy"));
    links.rules = reader.optText(QStringLiteral("rules"));
    links.site = reader.optText(QStringLiteral("site"));
    return links;
}

// Returns at least 1 or throws. Missing, null and text values fail isDouble, and zero and
// negatives fail the last test. The variant's type separates a number held as a 64-bit integer
// from one held as a double, so 300.5 is refused rather than truncated.
qint64 readTtl(const QJsonValue& value)
{
    // An integer literal only: 300.0 and "300" are refused like a missing value.
    if (!value.isDouble() || value.toVariant().typeId() != QMetaType::LongLong || value.toInteger() <= 0) {
        throw FormatError(QStringLiteral("Invalid app configuration"));
    }
    return value.toInteger();
}

}  // namespace

AppLogsData AppLogsData::off()
{
    AppLogsData logs;
    logs.enabled = false;
    return logs;
}

AppConfigData AppConfigData::fromJson(const QJsonObject& object)
{
    const JsonReader reader(object);
    AppConfigData data;
    // The sections fill a local object that is returned only at the end, so a throw from any
    // reader leaves the caller without a half-filled configuration.
    if (const auto update = reader.optChild(QStringLiteral("update"))) {
        data.update = readUpdate(*update);
    }
    if (const auto logs = reader.optChild(QStringLiteral("logs"))) {
        data.logs = readLogs(*logs);
    }
    if (const auto links = reader.optChild(QStringLiteral("links"))) {
        data.links = readLinks(*links);
    }
    data.features = object.value(QStringLiteral("features")).toObject();  // anything else: empty
    data.ttlSeconds = readTtl(object.value(QStringLiteral("config_ttl_sec")));
    const QJsonValue until = object.value(QStringLiteral("logs_override_until"));
    // Unlike the lifetime, this member cannot fail the configuration: a value that is not text, or
    // a text that is not an ISO date-time, leaves the override absent.
    if (until.isString()) {
        const QDateTime time = QDateTime::fromString(until.toString(), Qt::ISODateWithMs);
        if (time.isValid()) {
            data.logsOverrideUntil = time;
        }
    }
    return data;
}

AppConfigData AppConfigData::fromJsonText(const QByteArray& text)
{
    // Parsing comes first, so the search for the raw member works on text already accepted as a
    // JSON object.
    const JsonReader reader = JsonReader::parseObject(text);
    // Looks at the characters as sent: 600.0 is refused for its point and 6e2 for its exponent,
    // though both equal 600. A missing member passes this test and is refused by readTtl with the
    // same error.
    if (const auto ttl = JsonReader::rawMember(text, QStringLiteral("config_ttl_sec"));
        ttl && (ttl->contains('.') || ttl->contains('e') || ttl->contains('E'))) {
        throw FormatError(QStringLiteral("Invalid app configuration"));
    }
    return fromJson(reader.object());
}

OrderedJson AppConfigData::toJson() const
{
    OrderedJson updateJson = OrderedJson::object();
    // enumName would write "requiredUpdate", which readUpdate reads as none, so a required update
    // would be lost on the next read. The other two names match their JSON words.
    updateJson.set(QStringLiteral("status"), update.status == AppUpdateStatusData::requiredUpdate ? QStringLiteral("required")
                                                                                                  : enumName(update.status))
        .set(QStringLiteral("changelog"), orNull(update.changelog))
        .set(QStringLiteral("latest_build"), orNull(update.latestBuild))
        .set(QStringLiteral("latest_version"), orNull(update.latestVersion))
        .set(QStringLiteral("min_build"), orNull(update.minBuild))
        .set(QStringLiteral("min_version"), orNull(update.minVersion))
        .set(QStringLiteral("store_url"), orNull(update.storeUrl));
    OrderedJson logsJson = OrderedJson::object();
    logsJson.set(QStringLiteral("enabled"), logs.enabled)
        .set(QStringLiteral("level"), enumName(logs.level))
        .set(QStringLiteral("batch_max_bytes"), logs.batchMaxBytes)
        .set(QStringLiteral("batch_max_entries"), logs.batchMaxEntries)
        .set(QStringLiteral("buffer_max_bytes"), logs.bufferMaxBytes)
        .set(QStringLiteral("flush_interval_sec"), logs.flushIntervalSec)
        .set(QStringLiteral("flush_threshold_entries"), logs.flushThresholdEntries)
        .set(QStringLiteral("http_bodies_on_error"), logs.httpBodiesOnError);
    OrderedJson linksJson = OrderedJson::object();
    linksJson.set(QStringLiteral("cabinet"), orNull(links.cabinet))
        .set(QStringLiteral("plans"), orNull(links.plans))
        .set(QStringLiteral("sign_up"), orNull(links.signUp))
        .set(QStringLiteral("sign_in"), orNull(links.signIn))
        .set(QStringLiteral("forgot_password"), orNull(links.forgotPassword))
        .set(QStringLiteral("terms"), orNull(links.terms))
        .set(QStringLiteral("privacy"), orNull(links.privacy))
        .set(QStringLiteral("rules"), orNull(links.rules))
        .set(QStringLiteral("site"), orNull(links.site));
    OrderedJson json = OrderedJson::object();
    // The three sections are moved in, so they must be complete before this point. The override
    // time is written in UTC with milliseconds, a form that fromJson reads back as the same
    // instant.
    json.set(QStringLiteral("update"), std::move(updateJson))
        .set(QStringLiteral("logs"), std::move(logsJson))
        .set(QStringLiteral("links"), std::move(linksJson))
        .set(QStringLiteral("features"), OrderedJson(QJsonValue(features)))
        .set(QStringLiteral("config_ttl_sec"), ttlSeconds)
        .set(QStringLiteral("logs_override_until"),
             logsOverrideUntil ? OrderedJson(clientLogTimeText(*logsOverrideUntil)) : OrderedJson());
    return json;
}

}  // namespace tavix
