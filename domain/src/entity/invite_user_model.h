/*
 * Plain value type that links an invited user to an account by id and records what is known of the
 * payment.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// One user invited by the account holder.
struct InviteUserModel {
    qint64 id = 0;
    QString created;
    QString updated;
    qint64 userId = 0;
    // A separate identifier from userId; both are 0 until filled and have the same type, so the
    // compiler does not catch a swap.
    qint64 invitedUserId = 0;
    QString invitedUsername;
    QString invitedUserCreated;
    bool hasPaidInvoice = false;
    // Compared exactly by operator==: 0.1 + 0.2 does not equal 0.3 in double, so a computed amount
    // may differ from one that was read.
    double paidAmount = 0.0;

    bool operator==(const InviteUserModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "InviteUserModel";
    static constexpr auto fields()
    {
        using T = InviteUserModel;
        return std::tuple{field("id", &T::id),
                          field("created", &T::created),
                          field("updated", &T::updated),
                          field("userId", &T::userId),
                          field("invitedUserId", &T::invitedUserId),
                          field("invitedUsername", &T::invitedUsername),
                          field("invitedUserCreated", &T::invitedUserCreated),
                          field("hasPaidInvoice", &T::hasPaidInvoice),
                          field("paidAmount", &T::paidAmount)};
    }
};

}  // namespace tavix
