/*
 * Pins the rules that pick a user's main plan. The first part checks the UserPlanModelX helpers,
 * which classify a plan by type and find its option id among subscription groups. The second runs
 * FetchActiveUserPlan against a mocked repository: it takes the active plan if that will do,
 * otherwise chooses from the account's plans, and ends with a fallback record. Small builders
 * create the records, so a case shows just the fields that matter to it.
 */
#include "domain/src/entity/user_plan_model.h"
#include "domain/src/use_cases/user/fetch_active_user_plan_use_case.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using ::testing::NiceMock;
using ::testing::StrictMock;
using tavix::testing::MockUserRepository;
using tavix::testing::ReturnTask;

// State 1 means active and 0 inactive in these cases; the id serves to tell otherwise equal plans
// apart.
UserPlanModel plan(qint64 type, qint64 state = 1, qint64 id = 0)
{
    UserPlanModel record;
    record.type = type;
    record.state = state;
    record.id = id;
    return record;
}

TEST(UserPlanModelX, MainAndPremiumByType)
{
    struct Case {
        qint64 type;
        bool main;
        bool premium;
    };
    // Types 1 to 3 are main plans, and of those 2 and 3 are premium. The numbers on both sides, 0,
    // 4 and -1, guard the ends of the range.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, true, true},
                          {4, false, false}, {5, false, false}, {6, false, false}, {7, false, false},
                          {-1, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(UserPlanModelX::isMainPlan(plan(c.type)), c.main) << c.type;
        EXPECT_EQ(UserPlanModelX::isPremiumPlan(plan(c.type)), c.premium) << c.type;
    }
}

SubscriptionOptionModel option(qint64 id, qint64 type)
{
    SubscriptionOptionModel result;
    result.id = id;
    result.type = type;
    return result;
}

SubscriptionGroupModel group(QString family, bool isVip, QList<SubscriptionOptionModel> options)
{
    SubscriptionGroupModel result;
    result.family = std::move(family);
    result.isVip = isVip;
    result.options = std::move(options);
    return result;
}

// A newId of 0 counts as not set, which lets the id decide.
UserPlanModel planWithDetails(qint64 type, qint64 detailsId, qint64 newId)
{
    UserPlanModel record = plan(type);
    record.activePlanDetails.id = detailsId;
    record.activePlanDetails.newId = newId;
    return record;
}

// The lookup has two steps: an option whose id matches newId, or id when newId is 0, and failing
// that the first option of the record's type. VIP groups take part in neither step.
TEST(UserPlanModelX, MainPlanIdFindsTheOptionOfTheRecord)
{
    // The padded upper-case family checks that VIP is recognised whatever its spacing and case,
    // even with isVip false. The second group is the reverse: an ordinary family name with isVip
    // true.
    const QList<SubscriptionGroupModel> groups = {
        group(QStringLiteral(" VIP "), false, {option(25, 2), option(30, 2)}),
        group(QStringLiteral("country"), true, {option(26, 2)}),
        group(QStringLiteral("pro"), false, {option(10, 3), option(11, 2), option(17, 1)}),
        group(QStringLiteral("basic"), false, {option(12, 2)}),
    };
    struct Case {
        const char* name;
        UserPlanModel record;
        qint64 expected;
    };
    // An id match ignores the type: record type 3 with id 17 gives 17, though that option has type
    // 1. With newId 25 the match sits in the VIP family, so type 2 falls back to 11, the first
    // such option outside VIP. With newId 99 nothing matches and type 3 gives 10; id 11 is not
    // tried although it exists.
    const Case cases[] = {
        {"not a main plan", planWithDetails(4, 17, 0), 0},
        {"id when newId is 0", planWithDetails(3, 17, 0), 17},
        {"newId wins over id", planWithDetails(1, 17, 10), 10},
        {"VIP-family options are skipped, falls back to type", planWithDetails(2, 0, 25), 11},
        {"isVip options are skipped", planWithDetails(2, 26, 0), 11},
        {"a set newId decides, not the id", planWithDetails(3, 11, 99), 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserPlanModelX::mainPlanId(c.record, groups), c.expected) << c.name;
    }
    // Without groups there is nothing to match, and the result is 0.
    EXPECT_EQ(UserPlanModelX::mainPlanId(planWithDetails(2, 17, 25), {}), 0);
    // Neither id 5 nor type 3 occurs here, so both steps fail and 0 comes back.
    const QList<SubscriptionGroupModel> noMatch = {group(QStringLiteral("pro"), false, {option(6, 2)})};
    EXPECT_EQ(UserPlanModelX::mainPlanId(planWithDetails(3, 5, 0), noMatch), 0);
}

TEST(UserPlanModelX, WithNewIdAbsentInGroupsTheFirstOptionOfTheTypeIsTaken)
{
    const QList<SubscriptionGroupModel> groups = {
        group(QStringLiteral("pro"), false, {option(17, 1), option(40, 2), option(41, 2)})};
    // Id 17 is present but newId 25 is set, so 17 is passed over; type 2 then gives 40, which
    // stands before 41.
    EXPECT_EQ(UserPlanModelX::mainPlanId(planWithDetails(2, 17, 25), groups), 40);
}

UserDetailModel account(std::optional<QList<UserPlanModel>> plans, qint64 connects = 3)
{
    UserDetailModel result;
    result.activePlans = std::move(plans);
    result.numberOfVpnConnects = connects;
    return result;
}

// The record expected when the account offers no usable plan: type 1, inactive, with the
// connection count taken from the account.
UserPlanModel fallback(qint64 connects)
{
    UserPlanModel record;
    record.type = 1;
    record.state = 0;
    record.numberOfVpnConnects = connects;
    return record;
}

TEST(FetchActiveUserPlan, ActiveMainPlanIsReturnedWithoutAskingForTheAccount)
{
    for (qint64 type : {1, 2, 3}) {
        // StrictMock carries the second half of the test's name: a call to fetchUser() has no
        // expectation and would fail it.
        auto repository = std::make_shared<StrictMock<MockUserRepository>>();
        EXPECT_CALL(*repository, fetchActiveUserPlan()).WillOnce(ReturnTask(Either<UserPlanModel>(plan(type, 1, 8))));
        const Either<UserPlanModel> result = tavix::testing::await(FetchActiveUserPlan(repository).execute());
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, plan(type, 1, 8));
    }
}

// In these cases the active plan is unusable, because its type is not a main one or its state is
// 0, so fetchUser() must be called once.
TEST(FetchActiveUserPlan, OtherwiseChoosesFromTheAccount)
{
    struct Case {
        const char* name;
        UserPlanModel active;
        UserDetailModel account;
        UserPlanModel expected;
    };
    // Inactive and non-main plans are dropped first, then premium beats free, then list order
    // decides. From types 1, 5 and 2, all active, 5 is dropped and 2 beats the earlier 1. Types 2
    // and 3 rank equally, so the first one wins. An absent list and an empty one both lead to the
    // fallback, which passes on even a count of -1.
    const Case cases[] = {
        {"VIP active plan, premium among account plans", plan(5), account({{plan(1, 1, 1), plan(3, 1, 2)}}),
         plan(3, 1, 2)},
        {"inactive main plan, first active main plan", plan(3, 0), account({{plan(2, 0, 1), plan(1, 1, 2)}}),
         plan(1, 1, 2)},
        {"premium wins over an earlier free one", plan(0), account({{plan(1, 1, 1), plan(5, 1, 2), plan(2, 1, 3)}}),
         plan(2, 1, 3)},
        {"first of equal rank", plan(0), account({{plan(2, 1, 1), plan(3, 1, 2)}}), plan(2, 1, 1)},
        {"absent list gives the fallback", plan(5), account(std::nullopt, -1), fallback(-1)},
        {"empty list gives the fallback", plan(5), account(QList<UserPlanModel>(), 4), fallback(4)},
        {"only VIP and inactive plans give the fallback", plan(5), account({{plan(5, 1), plan(2, 0)}}, 2),
         fallback(2)},
    };
    for (const Case& c : cases) {
        auto repository = std::make_shared<StrictMock<MockUserRepository>>();
        EXPECT_CALL(*repository, fetchActiveUserPlan()).WillOnce(ReturnTask(Either<UserPlanModel>(c.active)));
        EXPECT_CALL(*repository, fetchUser()).WillOnce(ReturnTask(Either<UserDetailModel>(c.account)));
        const Either<UserPlanModel> result = tavix::testing::await(FetchActiveUserPlan(repository).execute());
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(*result, c.expected) << c.name;
    }
}

TEST(FetchActiveUserPlan, FailuresPassThroughUnchanged)
{
    // The two failures differ in kind, so the comparisons show which call the returned error came
    // from.
    const RemoteException planFailure(RemoteExceptionKind::timeout);
    const RemoteException accountFailure(RemoteExceptionKind::serverDefined, 500);
    {
        // No expectation for fetchUser(): a failed plan request must end the run and not be
        // treated as a missing plan.
        auto repository = std::make_shared<StrictMock<MockUserRepository>>();
        EXPECT_CALL(*repository, fetchActiveUserPlan())
            .WillOnce(ReturnTask(Either<UserPlanModel>(failure(planFailure))));
        const auto result = tavix::testing::await(FetchActiveUserPlan(repository).execute());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), planFailure);
    }
    {
        auto repository = std::make_shared<StrictMock<MockUserRepository>>();
        // Type 4 is not a main plan, which forces the account request; its failure is returned
        // instead of the fallback record.
        EXPECT_CALL(*repository, fetchActiveUserPlan()).WillOnce(ReturnTask(Either<UserPlanModel>(plan(4))));
        EXPECT_CALL(*repository, fetchUser()).WillOnce(ReturnTask(Either<UserDetailModel>(failure(accountFailure))));
        const auto result = tavix::testing::await(FetchActiveUserPlan(repository).execute());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), accountFailure);
    }
}

}  // namespace
}  // namespace tavix
