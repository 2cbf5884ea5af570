/*
 * Holds the account reply as one value, with the plans nested as UserPlanData records. The field
 * table ties the JSON keys to the members. Two members are optional and one count starts at -1, so
 * that a missing answer can be told from an empty one. The other members start at zero, false or
 * empty text and can't show that difference.
 */
#pragma once

#include "data/src/repositories/model/json_model.h"
#include "data/src/repositories/model/user_plan_data.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

// The account reply. Its connection count is -1 when not sent.
struct UserDetailData {
    QString created;
    // Belongs to "_id"; userId has the key "user_id" and is a separate value, so don't use one for
    // the other.
    qint64 id = 0;
    // There are three cases: no value, an empty list, or a list with plans. Test for the value
    // before reading the list.
    std::optional<QList<UserPlanData>> activePlans;
    // Has its own key and isn't picked from activePlans, so either can be present without the
    // other.
    std::optional<UserPlanData> lastPlan;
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
    // Test for a negative number, since 0 is a possible real count. The member of the same name in
    // UserPlanData starts at 0 instead.
    qint64 numberOfVpnConnects = -1;
    bool couponUsed = false;
    QString inviteLink;
    // As == compares doubles exactly, a difference in the last digit makes two records unequal.
    double invitedAmount = 0.0;
    qint64 invitedCount = 0;
    qint64 inviterId = 0;
    bool usernameChanged = false;
    qint64 countOfActivePrivateVpn = 0;

    static UserDetailData fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    bool operator==(const UserDetailData&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "UserDetailData";
    // A new member needs an entry here as well; == picks it up by itself, this table doesn't.
    static constexpr auto fields()
    {
        using T = UserDetailData;
        return std::tuple{jsonField("_created", "created", &T::created),
                          jsonField("_id", "id", &T::id),
                          jsonField("_active_plans", "activePlans", &T::activePlans),
                          jsonField("_last_plan", "lastPlan", &T::lastPlan),
                          jsonField("_updated", "updated", &T::updated),
                          jsonField("approved", "approved", &T::approved),
                          jsonField("browser", "browser", &T::browser),
                          jsonField("country_id", "countryId", &T::countryId),
                          jsonField("ip", "ip", &T::ip),
                          jsonField("language_id", "languageId", &T::languageId),
                          jsonField("lastauth", "lastauth", &T::lastauth),
                          jsonField("locked", "locked", &T::locked),
                          jsonField("own", "own", &T::own),
                          jsonField("plan_type", "planType", &T::planType),
                          jsonField("platform", "platform", &T::platform),
                          jsonField("user_id", "userId", &T::userId),
                          jsonField("username", "username", &T::username),
                          jsonField("number_of_vpn_connects", "numberOfVpnConnects", &T::numberOfVpnConnects),
                          jsonField("coupon_used", "couponUsed", &T::couponUsed),
                          jsonField("invite_link", "inviteLink", &T::inviteLink),
                          jsonField("invited_amount", "invitedAmount", &T::invitedAmount),
                          jsonField("invited_count", "invitedCount", &T::invitedCount),
                          jsonField("inviter_id", "inviterId", &T::inviterId),
                          jsonField("username_changed", "usernameChanged", &T::usernameChanged),
                          jsonField("count_of_active_private_vpn", "countOfActivePrivateVpn", &T::countOfActivePrivateVpn)};
    }
};

}  // namespace tavix
