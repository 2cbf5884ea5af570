/*
 * Describes the whole reply although its values are dropped: a member of the wrong type still
 * throws and fails the reply.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// The reply to a sent message; read, then dropped.
struct MessageSubmitData {
    qint64 id = 0;
    QString created;
    QString updated;
    // The key is `_status` with an underscore; a plain `status` counts as unknown and is ignored.
    QString status;

    static MessageSubmitData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const MessageSubmitData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "MessageSubmitData";
    static constexpr auto fields()
    {
        using T = MessageSubmitData;
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("_status", "status", &T::status)};
    }
};

}  // namespace tavix
