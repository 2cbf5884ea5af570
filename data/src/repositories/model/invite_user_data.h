/*
 * Pairs two user ids with the invited user's name, creation text and payment members, all mapped
 * by one key table. The members are read one by one and not checked against each other, so
 * hasPaidInvoice may be true while paidAmount is 0. Two records are equal only when all nine
 * members match.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One user the account holder invited.
struct InviteUserData {
    qint64 id = 0;
    QString created;
    QString updated;
    qint64 userId = 0;
    qint64 invitedUserId = 0;
    QString invitedUsername;
    QString invitedUserCreated;
    bool hasPaidInvoice = false;
    // A double, so 5 and 5.5 both read; == compares it exactly, so a computed 0.1 + 0.2 does not
    // equal 0.3.
    double paidAmount = 0.0;

    static InviteUserData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const InviteUserData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "InviteUserData";
    static constexpr auto fields()
    {
        using T = InviteUserData;
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("user_id", "userId", &T::userId),
                          jsonField("invited_user_id", "invitedUserId", &T::invitedUserId),
                          jsonField("invited_username", "invitedUsername", &T::invitedUsername),
                          jsonField("invited_user_created", "invitedUserCreated", &T::invitedUserCreated),
                          jsonField("has_paid_invoice", "hasPaidInvoice", &T::hasPaidInvoice),
                          jsonField("paid_amount", "paidAmount", &T::paidAmount)};
    }
};

}  // namespace tavix
