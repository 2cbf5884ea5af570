/*
 * Holds one plan record with the details of its plan nested inside. The record and the nested
 * SubDurationData share several member names, such as id, type and the start and expiry dates.
 * These are separate values, and nothing here copies between them or checks that they agree.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"
#include "data/src/repositories/model/sub_duration_data.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// One plan record. Its type comes from "type_"; a member "type" is not read.
struct UserPlanData {
    QString created;
    qint64 id = 0;
    QString updated;
    QString expireDate;
    qint64 invoiceId = 0;
    QString startDate;
    qint64 state = 0;
    // The nested details differ here: they read both keys, "type_" into type and "type" into typE.
    qint64 type = 0;
    qint64 userId = 0;
    bool approved = false;
    bool locked = false;
    bool autoRenewal = false;
    qint64 balanceId = 0;
    // Lock date, duration and end date are three separate values; none is worked out from the
    // others here.
    QString lockDate;
    qint64 lockDuration = 0;
    QString lockEndDate;
    // Belongs to the key "plan". It is a plain member, not an optional, so it exists in a fresh
    // record too and then holds zeros and empty texts.
    SubDurationData activePlanDetails;
    // The record has this count and activePlanDetails has another, both under
    // "number_of_vpn_connects", so choose the side on purpose.
    qint64 numberOfVpnConnects = 0;
    qint64 countOfActivePrivateVpn = 0;

    static UserPlanData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const UserPlanData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "UserPlanData";
    static constexpr auto fields()
    {
        using T = UserPlanData;
        return std::tuple{jsonField("_created", "created", &T::created),
                          jsonField("_id", "id", &T::id),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("expire_date", "expireDate", &T::expireDate),
                          jsonField("invoice_id", "invoiceId", &T::invoiceId),
                          jsonField("start_date", "startDate", &T::startDate),
                          jsonField("state", "state", &T::state),
                          jsonField("type_", "type", &T::type),
                          jsonField("user_id", "userId", &T::userId),
                          jsonField("approved", "approved", &T::approved),
                          jsonField("locked", "locked", &T::locked),
                          jsonField("auto_renewal", "autoRenewal", &T::autoRenewal),
                          jsonField("balance_id", "balanceId", &T::balanceId),
                          jsonField("lock_date", "lockDate", &T::lockDate),
                          jsonField("lock_duration", "lockDuration", &T::lockDuration),
                          jsonField("lock_end_date", "lockEndDate", &T::lockEndDate),
                          jsonField("plan", "activePlanDetails", &T::activePlanDetails),
                          jsonField("number_of_vpn_connects", "numberOfVpnConnects", &T::numberOfVpnConnects),
                          jsonField("count_of_active_private_vpn", "countOfActivePrivateVpn", &T::countOfActivePrivateVpn)};
    }
};

}  // namespace tavix
