/*
 * Holds the account's data together with its plan records as one plain value. Plans are nested
 * UserPlanModel values, so comparing, printing or hashing an account also goes through each plan
 * and its details. Optional members keep "not there" apart from "there but empty", and the text
 * form prints the former as null. A new member has to be added to fields() as well, or it will be
 * compared but neither printed nor hashed.
 */
#pragma once

#include "domain/src/entity/user_plan_model.h"
#include "domain/src/entity/value_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavix {

// The signed-in account. Built without arguments it is the empty account.
struct UserDetailModel {
    QString created;
    qint64 id = 0;
    // An account without a plan record has no value here, so test before dereferencing; a
    // default-built plan with type 0 would be a different value.
    std::optional<UserPlanModel> lastPlan;
    QString updated;
    bool approved = false;
    QString browser;
    qint64 countryId = 0;
    QString ip;
    qint64 languageId = 0;
    QString lastauth;
    bool locked = false;
    bool own = false;
    qint64 planType = 0;
    QString platform;
    qint64 userId = 0;
    QString username;
    // Test for -1 before using this as a count. A default-built account holds 0, so the two cases
    // stay distinct.
    qint64 numberOfVpnConnects = 0;  // -1 when the service did not send it
    bool couponUsed = false;
    QString inviteLink;
    double invitedAmount = 0.0;
    qint64 invitedCount = 0;
    qint64 inviterId = 0;
    bool usernameChanged = false;
    qint64 countOfActivePrivateVpn = 0;
    // An absent list and an empty one are unequal, and print as null and [].
    std::optional<QList<UserPlanModel>> activePlans;  // absent when the reply had none

    bool operator==(const UserDetailModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "UserDetailModel";
    static constexpr auto fields()
    {
        using T = UserDetailModel;
        return std::tuple{field("created", &T::created),
                          field("id", &T::id),
                          field("lastPlan", &T::lastPlan),
                          field("updated", &T::updated),
                          field("approved", &T::approved),
                          field("browser", &T::browser),
                          field("countryId", &T::countryId),
                          field("ip", &T::ip),
                          field("languageId", &T::languageId),
                          field("lastauth", &T::lastauth),
                          field("locked", &T::locked),
                          field("own", &T::own),
                          field("planType", &T::planType),
                          field("platform", &T::platform),
                          field("userId", &T::userId),
                          field("username", &T::username),
                          field("numberOfVpnConnects", &T::numberOfVpnConnects),
                          field("couponUsed", &T::couponUsed),
                          field("inviteLink", &T::inviteLink),
                          field("invitedAmount", &T::invitedAmount),
                          field("invitedCount", &T::invitedCount),
                          field("inviterId", &T::inviterId),
                          field("usernameChanged", &T::usernameChanged),
                          field("countOfActivePrivateVpn", &T::countOfActivePrivateVpn),
                          field("activePlans", &T::activePlans)};
    }
};

}  // namespace tavix
