/*
 * Holds one message as flat values that a single key table reads and writes. userId and adminId
 * are filled independently, and nothing here requires exactly one of them to be set. An id that
 * was not sent is 0, which looks the same as a sent 0.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One message of a ticket conversation.
struct MessageData {
    qint64 id = 0;
    QString created;
    QString updated;
    QString text;
    // An unsent attachment stays a null QString, which == treats as equal to an empty one.
    QString attachment;
    QString viewDate;
    // Read from its own key, not derived from viewDate, so the two may disagree.
    bool unread = false;
    qint64 userId = 0;
    qint64 adminId = 0;

    static MessageData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const MessageData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "MessageData";
    static constexpr auto fields()
    {
        using T = MessageData;
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("text", "text", &T::text),
                          jsonField("attachment", "attachment", &T::attachment),
                          jsonField("view_date", "viewDate", &T::viewDate),
                          jsonField("unread", "unread", &T::unread),
                          jsonField("user_id", "userId", &T::userId),
                          jsonField("admin_id", "adminId", &T::adminId)};
    }
};

}  // namespace tavix
