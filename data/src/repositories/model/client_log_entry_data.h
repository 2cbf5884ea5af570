#pragma once

#include "data/src/repositories/model/client_log_level_data.h"
#include "shared/json/json_writer.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavix {

// A UTC time as client-log text: 2025-03-01T08:05:09.120Z (milliseconds always written; this
// clock has no microseconds).
QString clientLogTimeText(const QDateTime& time);
// Parses an ISO-8601 date-time (a fraction of any length, a zone or none); nothing when invalid.
std::optional<QDateTime> parseClientLogTime(const QString& text);

// One stored client-log entry.
struct ClientLogEntryData {
    qint64 seq = 0;
    QString timestamp;
    QString sessionId;
    ClientLogLevelData level = ClientLogLevelData::debug;
    QString type;
    QString name;
    std::optional<QString> screen;
    std::optional<QJsonObject> data;

    bool operator==(const ClientLogEntryData&) const = default;

    OrderedJson toJson() const;
    // Compact JSON text: the stored form and the measure of its size.
    QByteArray toJsonText() const { return toJson().toJson(); }
    // Strict reading of a stored entry object; throws JsonFormatError.
    static ClientLogEntryData fromJson(const QJsonObject& object);
};

}  // namespace tavix
