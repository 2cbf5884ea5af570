/*
 * Converts one log entry to and from JSON and holds the time format that batches share. Required
 * members throw when missing or wrong, while screen and data may be absent and are then left out
 * again on writing.
 */
#include "data/src/repositories/model/client_log_entry_data.h"

#include "shared/json/json_reader.h"

namespace tavix {

QString clientLogTimeText(const QDateTime& time)
{
    // The appended Z is true only because of the conversion before it: 10:05+02:00 is written as
    // 08:05 with Z.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseClientLogTime(const QString& text)
{
    // Qt takes a text without a zone as local time, so the result then depends on the machine's
    // time zone.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time.toUTC();
}

OrderedJson ClientLogEntryData::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json.set(QStringLiteral("seq"), seq)
        .set(QStringLiteral("ts"), timestamp)
        .set(QStringLiteral("session_id"), sessionId)
        .set(QStringLiteral("level"), enumName(level))
        .set(QStringLiteral("type"), type)
        .set(QStringLiteral("name"), name);
    if (screen) {
        json.set(QStringLiteral("screen"), *screen);
    }
    // An absent object drops the key, but an empty one is still written as {}.
    if (data) {
        json.set(QStringLiteral("data"), OrderedJson(QJsonValue(*data)));
    }
    return json;
}

ClientLogEntryData ClientLogEntryData::fromJson(const QJsonObject& object)
{
    const JsonReader reader(object);
    const auto required = [&](const QString& key) { return JsonReader::asText(object.value(key), key); };
    const QJsonValue seqValue = object.value(QStringLiteral("seq"));
    if (!seqValue.isDouble()) {
        JsonReader::fail(QStringLiteral("seq"), QStringLiteral("number"), seqValue);
    }
    ClientLogEntryData entry;
    entry.seq = JsonReader::asInteger(seqValue, QStringLiteral("seq"));
    // Kept as text and not parsed, so reading and writing an entry leaves its timestamp unchanged.
    entry.timestamp = required(QStringLiteral("ts"));
    entry.sessionId = required(QStringLiteral("session_id"));
    const QString levelName = required(QStringLiteral("level"));
    const auto level = enumFromName<ClientLogLevelData>(levelName);
    // An unknown level is refused, not replaced by a default.
    if (!level) {
        JsonReader::fail(QStringLiteral("level"), QStringLiteral("client log level"), levelName);
    }
    entry.level = *level;
    entry.type = required(QStringLiteral("type"));
    entry.name = required(QStringLiteral("name"));
    entry.screen = reader.optText(QStringLiteral("screen"));
    if (const auto data = reader.optChild(QStringLiteral("data"))) {
        entry.data = data->object();
    }
    return entry;
}

}  // namespace tavix
