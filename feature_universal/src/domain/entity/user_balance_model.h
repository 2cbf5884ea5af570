/*
 * Holds the figures of a balance account as a plain value, with equality and a field list for
 * generic code. All figures are stored as given and none is derived from another.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QString>

namespace tavix {

// The user's balance account.
struct UserBalanceModel {
    qint64 id = 0;
    QString created;
    QString updated;
    // The total, held and available amounts are separate members; changing one here does not
    // adjust the others.
    double amount = 0.0;
    double amountHold = 0.0;
    double amountAvailable = 0.0;
    QString currency;
    qint64 numberOfFunding = 0;
    qint64 numberOfWriteoffs = 0;
    qint64 numberOfWithdrawals = 0;
    qint64 userId = 0;
    bool own = false;
    // The ref amounts form a second set of three, not added into the amounts above.
    double refAmount = 0.0;
    double refAmountAvailable = 0.0;
    double refAmountHold = 0.0;

    // Held before the first reply: everything zero or empty.
    static UserBalanceModel empty() { return {}; }

    // Amounts are doubles compared exactly, so 0.1 + 0.2 does not equal 0.3. An account with only
    // default values equals empty().
    bool operator==(const UserBalanceModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "UserBalanceModel";
    // Lists every member in declaration order; a member added above needs its entry here too.
    static constexpr auto fields()
    {
        using T = UserBalanceModel;
        return std::tuple{field("id", &T::id),
                          field("created", &T::created),
                          field("updated", &T::updated),
                          field("amount", &T::amount),
                          field("amountHold", &T::amountHold),
                          field("amountAvailable", &T::amountAvailable),
                          field("currency", &T::currency),
                          field("numberOfFunding", &T::numberOfFunding),
                          field("numberOfWriteoffs", &T::numberOfWriteoffs),
                          field("numberOfWithdrawals", &T::numberOfWithdrawals),
                          field("userId", &T::userId),
                          field("own", &T::own),
                          field("refAmount", &T::refAmount),
                          field("refAmountAvailable", &T::refAmountAvailable),
                          field("refAmountHold", &T::refAmountHold)};
    }
};

}  // namespace tavix
