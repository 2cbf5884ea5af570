/*
 * Plain value type for one support message, holding its text, attachment and read state without
 * interpreting them.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// One message of a support ticket's conversation.
struct MessageModel {
    qint64 id = 0;
    QString created;
    QString updated;
    QString text;
    QString attachment;
    // A text of its own; unread is not derived from it, so a change to one leaves the other as it
    // was.
    QString viewDate;
    bool unread = false;
    // Both this and adminId start at 0, and nothing here requires exactly one of them to be set.
    qint64 userId = 0;
    qint64 adminId = 0;

    bool operator==(const MessageModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "MessageModel";
    static constexpr auto fields()
    {
        using T = MessageModel;
        return std::tuple{field("id", &T::id),
                          field("created", &T::created),
                          field("updated", &T::updated),
                          field("text", &T::text),
                          field("attachment", &T::attachment),
                          field("viewDate", &T::viewDate),
                          field("unread", &T::unread),
                          field("userId", &T::userId),
                          field("adminId", &T::adminId)};
    }
};

}  // namespace tavix
