/*
 * Carries a ticket's data as a plain value, with equality generated from the members and text and
 * hash built from fields(). Dates remain strings, so they compare by spelling and not by moment.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// One support ticket; the codes are passed through as the server sends them.
struct TicketModel {
    qint64 id = 0;
    QString created;
    QString updated;
    QString name;
    QString changeStateDate;
    QString lastMessageDate;
    // These codes are bare numbers without a range check, so code that switches on them needs a
    // default branch for unknown values.
    qint64 state = 0;
    qint64 priority = 0;
    qint64 department = 0;

    bool operator==(const TicketModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "TicketModel";
    static constexpr auto fields()
    {
        using T = TicketModel;
        return std::tuple{field("id", &T::id),
                          field("created", &T::created),
                          field("updated", &T::updated),
                          field("name", &T::name),
                          field("changeStateDate", &T::changeStateDate),
                          field("lastMessageDate", &T::lastMessageDate),
                          field("state", &T::state),
                          field("priority", &T::priority),
                          field("department", &T::department)};
    }
};

}  // namespace tavix
