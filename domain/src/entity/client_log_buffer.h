/*
 * Models the stored diagnostic log as it is read back: a ClientLogBuffer names the device once and
 * holds a list of entries, each with its own sequence number and session.
 */
#pragma once

#include "domain/src/entity/client_log_enums.h"
#include "domain/src/entity/value_type.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavix {

// One stored entry as read back; the time and the type stay the stored texts.
struct ClientLogBufferEntry {
    qint64 seq = 0;
    QString timestamp;
    QString sessionId;
    ClientLogLevel level = ClientLogLevel::debug;
    // Kept as text, unlike ClientLogRecord::type, so an entry whose type matches no ClientLogType
    // enumerator can still be held.
    QString type;
    QString name;
    std::optional<QString> screen;
    // Absent and an empty object are different values and compare unequal.
    std::optional<QJsonObject> data;

    bool operator==(const ClientLogBufferEntry&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ClientLogBufferEntry";
    static constexpr auto fields()
    {
        using T = ClientLogBufferEntry;
        return std::tuple{field("seq", &T::seq),   field("timestamp", &T::timestamp), field("sessionId", &T::sessionId),
                          field("level", &T::level), field("type", &T::type),         field("name", &T::name),
                          field("screen", &T::screen), field("data", &T::data)};
    }
};

// The whole stored buffer, oldest entry first.
struct ClientLogBuffer {
    QString deviceId;
    // The list comparison depends on order: the same entries in another sequence make two buffers
    // unequal.
    QList<ClientLogBufferEntry> entries;

    bool operator==(const ClientLogBuffer&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "ClientLogBuffer";
    static constexpr auto fields()
    {
        using T = ClientLogBuffer;
        return std::tuple{field("deviceId", &T::deviceId), field("entries", &T::entries)};
    }
};

}  // namespace tavix
