/*
 * Holds the balance reply in the server's shape, with the table that ties its JSON keys to
 * members. UserBalanceDataMapper copies it by name into the domain entity.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"

#include <QList>
#include <QString>

namespace tavix {

// The reply of the balance.
struct UserBalanceData {
    qint64 id = 0;
    QString created;
    QString updated;
    // The total, held and available amounts are stored as separate values; nothing here derives
    // one from another or checks that they agree.
    double amount = 0.0;
    double amountHold = 0.0;
    double amountAvailable = 0.0;
    QString currency;
    qint64 numberOfFunding = 0;
    qint64 numberOfWriteoffs = 0;
    qint64 numberOfWithdrawals = 0;
    qint64 userId = 0;
    bool own = false;
    // A second set of three amounts, independent of the one above and starting at zero as well.
    double refAmount = 0.0;
    double refAmountAvailable = 0.0;
    double refAmountHold = 0.0;

    static UserBalanceData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    // The amounts are doubles compared exactly, so values that differ only by rounding make two
    // balances unequal.
    bool operator==(const UserBalanceData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "UserBalanceData";
    static constexpr auto fields()
    {
        using T = UserBalanceData;
        // The order is that of the members, which makes a forgotten entry easy to spot; the
        // compiler does not report one.
        return std::tuple{jsonField("_id", "id", &T::id),
                          jsonField("_created", "created", &T::created),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("amount", "amount", &T::amount),
                          jsonField("amount_hold", "amountHold", &T::amountHold),
                          jsonField("amount_available", "amountAvailable", &T::amountAvailable),
                          jsonField("currency", "currency", &T::currency),
                          jsonField("number_of_funding", "numberOfFunding", &T::numberOfFunding),
                          jsonField("number_of_writeoffs", "numberOfWriteoffs", &T::numberOfWriteoffs),
                          jsonField("number_of_withdrawals", "numberOfWithdrawals", &T::numberOfWithdrawals),
                          jsonField("user_id", "userId", &T::userId),
                          jsonField("own", "own", &T::own),
                          jsonField("ref_amount", "refAmount", &T::refAmount),
                          jsonField("ref_amount_available", "refAmountAvailable", &T::refAmountAvailable),
                          jsonField("ref_amount_hold", "refAmountHold", &T::refAmountHold)};
    }
};

}  // namespace tavix
