/*
 * Writes log batches as JSON and reads stored ones back strictly. A batch nests one application
 * block and a list of entries; each level converts its own part, and the batch calls the others.
 * Reading stops at the first member that is missing or wrong and throws, so a batch is returned
 * whole or not at all. Optional members are left out when unset, not written as null.
 */
#include "data/src/repositories/model/client_log_batch_data.h"

#include "shared/json/json_reader.h"

#include <QJsonArray>


namespace tavix {

namespace {

// A missing member arrives as an undefined value and is refused like one of a wrong type; the key
// is passed along to name it in the error.
QString requiredText(const QJsonObject& object, const QString& key)
{
    return JsonReader::asText(object.value(key), key);
}

template <NamedEnum E>
E requiredName(const QJsonObject& object, const QString& key)
{
    const QString text = requiredText(object, key);
    const auto value = enumFromName<E>(text);
    if (!value) {
        // fail throws, and the dereference below relies on that: it is reached only with a known
        // name.
        JsonReader::fail(key, QStringLiteral("known name"), text);
    }
    return *value;
}

void setOptional(OrderedJson& json, const QString& key, const std::optional<QString>& value)
{
    if (value) {
        json.set(key, *value);
    }
}

}  // namespace

OrderedJson ClientLogAppData::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json.set(QStringLiteral("platform"), enumName(platform)).set(QStringLiteral("build"), build);
    setOptional(json, QStringLiteral("version"), version);
    setOptional(json, QStringLiteral("os"), os);
    setOptional(json, QStringLiteral("model"), model);
    setOptional(json, QStringLiteral("locale"), locale);
    if (network) {
        json.set(QStringLiteral("network"), enumName(*network));
    }
    return json;
}

ClientLogAppData ClientLogAppData::fromJson(const QJsonObject& object)
{
    const JsonReader reader(object, QStringLiteral("app"));
    ClientLogAppData app;
    app.platform = requiredName<ClientLogPlatformData>(object, QStringLiteral("platform"));
    // The JSON type is tested before the conversion, so a build stored as text, such as "42", is
    // refused here.
    const QJsonValue build = object.value(QStringLiteral("build"));
    if (!build.isDouble()) {
        JsonReader::fail(QStringLiteral("app.build"), QStringLiteral("number"), build);
    }
    app.build = JsonReader::asInteger(build, QStringLiteral("app.build"));
    app.version = reader.optText(QStringLiteral("version"));
    app.os = reader.optText(QStringLiteral("os"));
    app.model = reader.optText(QStringLiteral("model"));
    app.locale = reader.optText(QStringLiteral("locale"));
    // The network may be absent, but a name that is present must be known. The lookup's empty
    // result therefore has to be told apart from an absent member, or a bad name would pass as
    // unset.
    if (const auto network = reader.optText(QStringLiteral("network"))) {
        app.network = enumFromName<ClientLogNetworkData>(*network);
        if (!app.network) {
            JsonReader::fail(QStringLiteral("app.network"), QStringLiteral("known name"), *network);
        }
    }
    return app;
}

OrderedJson ClientLogBatchData::toJson() const
{
    // Entries keep their list order, and a batch without entries still writes "logs" as an empty
    // array, which fromJson requires.
    OrderedJson entries = OrderedJson::array();
    for (const ClientLogEntryData& entry : logs) {
        entries.append(entry.toJson());
    }
    OrderedJson json = OrderedJson::object();
    json.set(QStringLiteral("id"), id)
        .set(QStringLiteral("device_id"), deviceId)
        .set(QStringLiteral("sent_at"), clientLogTimeText(sentAt))
        .set(QStringLiteral("reason"), enumName(reason))
        .set(QStringLiteral("app"), app.toJson())
        .set(QStringLiteral("logs"), std::move(entries));
    return json;
}

ClientLogBatchData ClientLogBatchData::fromJson(const QJsonObject& object)
{
    ClientLogBatchData batch;
    batch.id = requiredText(object, QStringLiteral("id"));
    batch.deviceId = requiredText(object, QStringLiteral("device_id"));
    const QString sentAt = requiredText(object, QStringLiteral("sent_at"));
    const auto time = parseClientLogTime(sentAt);
    if (!time) {
        JsonReader::fail(QStringLiteral("sent_at"), QStringLiteral("date-time"), sentAt);
    }
    // Already in UTC: a stored 10:00+02:00 becomes 08:00, and toJson would write it with Z.
    batch.sentAt = *time;
    batch.reason = requiredName<ClientLogFlushReasonData>(object, QStringLiteral("reason"));
    const QJsonValue app = object.value(QStringLiteral("app"));
    // toObject would turn another type into an empty object, and the error would then blame
    // "platform" instead of "app".
    if (!app.isObject()) {
        JsonReader::fail(QStringLiteral("app"), QStringLiteral("object"), app);
    }
    batch.app = ClientLogAppData::fromJson(app.toObject());
    const QJsonValue logs = object.value(QStringLiteral("logs"));
    if (!logs.isArray()) {
        JsonReader::fail(QStringLiteral("logs"), QStringLiteral("array"), logs);
    }
    // One bad entry fails the whole batch; none is skipped.
    for (const QJsonValue& entry : logs.toArray()) {
        if (!entry.isObject()) {
            JsonReader::fail(QStringLiteral("logs[]"), QStringLiteral("object"), entry);
        }
        batch.logs.push_back(ClientLogEntryData::fromJson(entry.toObject()));
    }
    return batch;
}

}  // namespace tavix
