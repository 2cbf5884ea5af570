/*
 * Classifies a plan record by its numeric type and finds the option it stands for; mainPlanId
 * relies on isMainPlan and isVipGroup for what to leave out.
 */
#include "domain/src/entity/user_plan_model.h"

namespace tavix {

namespace {

bool isVipGroup(const SubscriptionGroupModel& group)
{
    return group.isVip || group.family.trimmed().toLower() == QLatin1String("vip");
}

}  // namespace

bool UserPlanModelX::isMainPlan(const UserPlanModel& plan)
{
    return plan.type >= 1 && plan.type <= 3;
}

bool UserPlanModelX::isPremiumPlan(const UserPlanModel& plan)
{
    return plan.type == 2 || plan.type == 3;
}

qint64 UserPlanModelX::mainPlanId(const UserPlanModel& plan, const QList<SubscriptionGroupModel>& groups)
{
    if (!isMainPlan(plan)) {
        return 0;
    }
    QList<SubscriptionOptionModel> options;
    for (const SubscriptionGroupModel& group : groups) {
        if (!isVipGroup(group)) {
            options += group.options;
        }
    }
    const SubDurationModel& details = plan.activePlanDetails;
    // With newId 0, id 7 and type 2, option 7 is looked for first; failing that, the first non-VIP
    // option of type 2 is taken, and failing that the result is 0.
    const qint64 wantedId = details.newId != 0 ? details.newId : details.id;
    for (const SubscriptionOptionModel& option : options) {
        if (option.id == wantedId) {
            return option.id;
        }
    }
    for (const SubscriptionOptionModel& option : options) {
        if (option.type == plan.type) {
            return option.id;
        }
    }
    return 0;
}

}  // namespace tavix
