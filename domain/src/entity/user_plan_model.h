#pragma once

#include "domain/src/entity/subscription_model.h"
#include "domain/src/entity/value_type.h"

#include <QList>
#include <QString>

namespace tavix {

// The server sends states and types as bare numbers: state 1 means active; types 1 (free),
// 2-3 (premium) and 4-6 (VIP), with 0 left for a record that holds no plan.
struct UserPlanModel {
    QString created;
    qint64 id = 0;
    QString updated;
    QString expireDate;
    qint64 invoiceId = 0;
    QString startDate;
    qint64 state = 0;
    qint64 type = 0;
    qint64 userId = 0;
    bool approved = false;
    bool locked = false;
    bool autoRenewal = false;
    qint64 balanceId = 0;
    QString lockDate;
    qint64 lockDuration = 0;
    QString lockEndDate;
    qint64 numberOfVpnConnects = 0;
    qint64 countOfActivePrivateVpn = 0;
    SubDurationModel activePlanDetails;

    bool operator==(const UserPlanModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "UserPlanModel";
    static constexpr auto fields()
    {
        using T = UserPlanModel;
        return std::tuple{field("created", &T::created),
                          field("id", &T::id),
                          field("updated", &T::updated),
                          field("expireDate", &T::expireDate),
                          field("invoiceId", &T::invoiceId),
                          field("startDate", &T::startDate),
                          field("state", &T::state),
                          field("type", &T::type),
                          field("userId", &T::userId),
                          field("approved", &T::approved),
                          field("locked", &T::locked),
                          field("autoRenewal", &T::autoRenewal),
                          field("balanceId", &T::balanceId),
                          field("lockDate", &T::lockDate),
                          field("lockDuration", &T::lockDuration),
                          field("lockEndDate", &T::lockEndDate),
                          field("numberOfVpnConnects", &T::numberOfVpnConnects),
                          field("countOfActivePrivateVpn", &T::countOfActivePrivateVpn),
                          field("activePlanDetails", &T::activePlanDetails)};
    }
};

// Rules over a plan record.
struct UserPlanModelX {
    static bool isMainPlan(const UserPlanModel& plan);
    static bool isPremiumPlan(const UserPlanModel& plan);
    // Id of the option of a non-VIP group that this main plan record corresponds to, or 0.
    static qint64 mainPlanId(const UserPlanModel& plan, const QList<SubscriptionGroupModel>& groups);
};

}  // namespace tavix
