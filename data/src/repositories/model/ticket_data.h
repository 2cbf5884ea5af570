/*
 * Holds one support ticket as a plain value, with a field table that ties its JSON keys to the
 * members.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One support ticket.
struct TicketData {
    // Comes from "_id"; the creation and update times also have keys with a leading underscore,
    // while the remaining keys have none.
    qint64 id = 0;
    QString created;
    QString updated;
    QString name;
    QString changeStateDate;
    QString lastMessageDate;
    // State, priority and department are bare numbers without an enum, so the type itself doesn't
    // limit them to known codes.
    qint64 state = 0;
    qint64 priority = 0;
    qint64 department = 0;

    static TicketData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const TicketData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "TicketData";
    static constexpr auto fields()
    {
        using T = TicketData;
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("name", "name", &T::name),
                          jsonField("change_state_date", "changeStateDate", &T::changeStateDate),
                          jsonField("last_message_date", "lastMessageDate", &T::lastMessageDate),
                          jsonField("state", "state", &T::state),
                          jsonField("priority", "priority", &T::priority),
                          jsonField("department", "department", &T::department)};
    }
};

}  // namespace tavix
