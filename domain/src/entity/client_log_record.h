/*
 * Value type for a diagnostic record on its way to storage; ClientLogBufferEntry is its
 * counterpart on the way back, with a sequence number added and the time and type as text.
 */
#pragma once

#include "domain/src/entity/client_log_enums.h"
#include "domain/src/entity/value_type.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavix {

// One diagnostic record before it is stored. An absent `data` stays absent (not an empty map).
struct ClientLogRecord {
    // Invalid until set, because a default-constructed QDateTime holds no time.
    QDateTime timestamp;
    QString sessionId;
    ClientLogLevel level = ClientLogLevel::debug;
    // This default and that of level are the first enumerators, so a record of another kind must
    // set both.
    ClientLogType type = ClientLogType::lifecycle;
    QString name;
    std::optional<QString> screen;
    std::optional<QJsonObject> data;

    bool operator==(const ClientLogRecord&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ClientLogRecord";
    static constexpr auto fields()
    {
        using T = ClientLogRecord;
        return std::tuple{field("timestamp", &T::timestamp), field("sessionId", &T::sessionId),
                          field("level", &T::level),         field("type", &T::type),
                          field("name", &T::name),           field("screen", &T::screen),
                          field("data", &T::data)};
    }
};

}  // namespace tavix
