// The billing use cases against the stand-in service as a child process on loopback HTTPS, with
// the queries and bodies the billing service sends: the data package's registration and clients,
// the billing registration over the same locator, virtual time for the clients' timers.
#include "data/testing/standin_service_test.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/main_repository.h"
#include "feature_universal/src/config/feature_universal_config.h"
#include "feature_universal/src/domain/use_cases/check_coupon_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_billing_info_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_grouped_plans_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_options_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_status_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_payment_url_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_plan_payment_url_use_case.h"
#include "feature_universal/src/domain/use_cases/fetch_user_balance_use_case.h"
#include "feature_universal/src/domain/use_cases/set_new_plan_use_case.h"

#include "shared/json/json_writer.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// The account that SetUp signs in with. The expiry test names the same user to the service, so the
// tokens it expires are the ones this session holds.
const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);

// Gives a filter the text form that the where parameter carries: an object with state 2 becomes
// {"state":2}, the exact string the history test expects in the recorded query.
QString jsonText(const OrderedJson& json)
{
    return QString::fromUtf8(json.toJson());
}

// Reduces results of different value types to one optional error, empty on success, so that calls
// to four use cases fit the single std::function type in the table of wrong replies.
template <typename T>
std::optional<RemoteException> failureOf(const Either<T>& result)
{
    return result.has_value() ? std::nullopt : std::optional<RemoteException>(result.error());
}

// Each test starts signed in, with "ru" as the saved language. The tests pass "en" where a use
// case takes a language, so the recorded header shows which of the two was sent.
class StandinBilling : public StandinServiceTest {
public:
    // The order matters: the base provides the service and the locator, config.init() adds the
    // billing registrations that use() looks up, and the language is saved before the login, so
    // that the login too is sent with it in place.
    void SetUp() override
    {
        StandinServiceTest::SetUp();
        // A skip in the base SetUp returns from the base function only. Without this check the
        // lines below would run on a fixture that was not set up.
        if (IsSkipped()) {
            return;
        }
        await(config.init());
        run(locator.get<MainRepository>()->updateLocalization(QStringLiteral("ru")));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // session.
        ASSERT_EQ(run(locator.get<AuthRepository>()->requestLogin(demoUser, demoPassword)), Either<bool>(true));
    }

    template <typename UseCase>
    std::shared_ptr<UseCase> use() { return locator.get<UseCase>(); }

    // The latest recorded request on the path. Its query values are text, which is why the tests
    // compare a page number 1 with "1".
    QJsonObject last(const QString& path) { return lastRequest(path); }

    // Base members are constructed before this one and destroyed after it, so locator exists for
    // the whole life of config.
    FeatureUniversalConfig config{locator};
};

// Shared by the payment and the replay test. It stays constant because the service compares bodies
// under one key: the same body gets the first answer again, a changed one is refused. A test that
// needs another amount changes a copy.
const BodyMap topUp{{QStringLiteral("amount"), 18.0},
                    {QStringLiteral("pay_method"), QStringLiteral("card")},
                    {QStringLiteral("payment_system"), QStringLiteral("card")},
                    {QStringLiteral("to_currency"), QStringLiteral("card")},
                    {QStringLiteral("selected_option"), QStringLiteral("card|card")},
                    {QStringLiteral("pay_from_balance"), false},
                    {QStringLiteral("coupon_code"), QStringLiteral("WELCOME10")},
                    {QStringLiteral("platform"), QStringLiteral("windows")},
                    {QStringLiteral("currency"), QStringLiteral("EUR")},
                    {QStringLiteral("user_terms"), true},
                    {QStringLiteral("privacy_policy"), true}};

TEST_F(StandinBilling, BalanceHistoryAndInvoiceStatus)
{
    const auto balance = run(use<FetchUserBalanceUseCase>()->execute());
    // The streamed text is evaluated only when the assertion fails, so error() is not called on a
    // result that holds a value.
    ASSERT_TRUE(balance.has_value()) << balance.error().toString().toStdString();
    EXPECT_EQ(balance->currency, QStringLiteral("EUR"));
    EXPECT_TRUE(balance->own);

    const QString paid = jsonText(OrderedJson::object().set(QStringLiteral("state"), 2));
    const auto history = run(use<FetchBillingInfoUseCase>()->execute({{QStringLiteral("where"), paid},
                                                                       {QStringLiteral("sort"), QStringLiteral("-paid_date")},
                                                                       {QStringLiteral("max_results"), QStringLiteral("1000")}}));
    ASSERT_TRUE(history.has_value()) << history.error().toString().toStdString();
    ASSERT_FALSE(history->items.isEmpty());
    EXPECT_EQ(history->maxResults, 1000);
    const BillingInfoModel plan = history->items.first();
    EXPECT_EQ(plan.state, StateInvoicePayment::paid);
    EXPECT_EQ(plan.planId, 6);
    EXPECT_FALSE(plan.expireDateAfter.isEmpty());
    // The whole query object is compared, so an extra or a missing parameter fails as well as a
    // wrong value.
    EXPECT_EQ(last(QStringLiteral("/api/billing")).value(QStringLiteral("query")).toObject(),
              (QJsonObject{{QStringLiteral("where"), R"({"state":2})"}, {QStringLiteral("sort"), "-paid_date"},
                           {QStringLiteral("max_results"), "1000"}}));

    const QString byUuid = jsonText(OrderedJson::object().set(QStringLiteral("uuid"), plan.uuid));
    const auto status = run(use<FetchPaymentStatusUseCase>()->execute({{QStringLiteral("where"), byUuid}}));
    ASSERT_TRUE(status.has_value());
    ASSERT_EQ(status->items.size(), 1);
    // The status lookup by uuid must return the same record as the history, field for field as the
    // model's equality sees it, although another use case fetched it.
    EXPECT_EQ(status->items.first(), plan);
}

// What the client drops does not change the server's total: three groups remain while total stays
// 4. Code that pages through plans must not take one number for the other.
TEST_F(StandinBilling, PlanGroupsWithoutRetiredOptionsOrGroups)
{
    const auto plans = run(use<FetchGroupedPlansUseCase>()->execute(
        QStringLiteral("en"), {{QStringLiteral("max_results"), 100}, {QStringLiteral("page"), 1}}));
    ASSERT_TRUE(plans.has_value()) << plans.error().toString().toStdString();
    QStringList families;
    for (const SubscriptionGroupModel& group : plans->items) {
        families << group.family;
        for (const SubscriptionOptionModel& option : group.options) {
            EXPECT_TRUE(option.active) << option.key.toStdString();
        }
    }
    // List equality also checks the order of the groups, not just which ones are left.
    EXPECT_EQ(families, (QStringList{QStringLiteral("basic"), QStringLiteral("premium"), QStringLiteral("vip")}));
    EXPECT_EQ(plans->items.first().options.size(), 3);  // its retired option is gone
    EXPECT_EQ(plans->total, 4);                         // as the server counted
    const QJsonObject sent = last(QStringLiteral("/api/subscriptions/grouped"));
    EXPECT_EQ(service->header(sent, u"Accept-Language"), QStringLiteral("ru"));  // the interceptor's, not the argument
    EXPECT_EQ(sent.value(QStringLiteral("query")).toObject(), (QJsonObject{{QStringLiteral("max_results"), "100"}, {QStringLiteral("page"), "1"}}));
}

TEST_F(StandinBilling, PaymentOptionsPlainForAnAmountAndForAPlan)
{
    // For each case, query is what the caller passes and sent is what must arrive. is_web_payment
    // is in each sent set though no caller gives it, even for the empty query.
    const struct {
        const char* name;
        QueryMap query;
        QJsonObject sent;
    } cases[] = {
        {"plain", {}, {{QStringLiteral("is_web_payment"), "true"}}},
        {"amount",
         {{QStringLiteral("amount"), 18.0}, {QStringLiteral("currency"), QStringLiteral("EUR")}},
         // An integral real reaches the query map as an integer.
         {{QStringLiteral("is_web_payment"), "true"}, {QStringLiteral("amount"), "18"}, {QStringLiteral("currency"), "EUR"}}},
        {"plan", {{QStringLiteral("plan_id"), 3}}, {{QStringLiteral("is_web_payment"), "true"}, {QStringLiteral("plan_id"), "3"}}},
    };
    for (const auto& c : cases) {
        const auto systems = run(use<FetchPaymentOptionsUseCase>()->execute(QStringLiteral("en"), c.query));
        ASSERT_TRUE(systems.has_value()) << c.name << ": " << systems.error().toString().toStdString();
        // Fatal, because at(1) below needs two entries; the case name in the message tells which
        // row of the table failed.
        ASSERT_EQ(systems->size(), 2) << c.name;
        EXPECT_EQ(systems->at(1).name, QStringLiteral("cryptomus")) << c.name;
        EXPECT_EQ(systems->at(1).options.first().networks.first().network, QStringLiteral("tron")) << c.name;
        // Read inside the loop, since the next case calls the same path and would then be the last
        // request.
        const QJsonObject sent = last(QStringLiteral("/api/billing/options"));
        EXPECT_EQ(sent.value(QStringLiteral("query")).toObject(), c.sent) << c.name;
        EXPECT_EQ(service->header(sent, u"Accept-Language"), QStringLiteral("ru")) << c.name;
    }
}

// Follows the idempotency key through its cases: a repeat with the same body, a repeat with
// another body, and different keys for separate payments. The coupon checks come last and must
// carry no key.
TEST_F(StandinBilling, PaymentsCarryTheirKeysAndCouponsNone)
{
    const auto link = run(use<FetchPaymentUrlUseCase>()->execute(topUp, QStringLiteral("key-fund")));
    ASSERT_TRUE(link.has_value()) << link.error().toString().toStdString();
    EXPECT_TRUE(link->action.startsWith(service->origins().first() + QStringLiteral("/pay/")));
    EXPECT_FALSE(link->invoiceUUID.isEmpty());
    EXPECT_EQ(run(use<FetchPaymentUrlUseCase>()->execute(topUp, QStringLiteral("key-fund"))), link);  // the same answer again

    // Only the amount differs, 50 instead of 18, under the key already used. The service must
    // answer 422 and not hand out the link for 18, which would charge the wrong sum.
    BodyMap other = topUp;
    other.insert(QStringLiteral("amount"), 50.0);
    const auto reused = run(use<FetchPaymentUrlUseCase>()->execute(other, QStringLiteral("key-fund")));
    ASSERT_FALSE(reused.has_value());
    EXPECT_EQ(reused.error().httpErrorCode(), 422);

    const BodyMap vip{{QStringLiteral("plan_type"), 4}, {QStringLiteral("plan_id"), 9}, {QStringLiteral("pay_method"), QStringLiteral("card")},
                      {QStringLiteral("payment_system"), QStringLiteral("card")}, {QStringLiteral("to_currency"), QStringLiteral("card")},
                      {QStringLiteral("add_data"), QJsonObject{{QStringLiteral("country_id"), 30}}},
                      {QStringLiteral("platform"), QStringLiteral("windows")}};
    const auto planLink = run(use<FetchPlanPaymentUrlUseCase>()->execute(vip, QStringLiteral("key-plan")));
    ASSERT_TRUE(planLink.has_value()) << planLink.error().toString().toStdString();
    // A new key on the plan endpoint makes an invoice of its own, not the stored answer for the
    // top-up.
    EXPECT_NE(planLink->invoiceId, link->invoiceId);

    // The same plan as above, now paid from the balance, so the body has no pay_method,
    // payment_system or to_currency. The balance does not cover it: the call fails with 400, and
    // the message key has to survive the client's error mapping.
    const BodyMap vipCredit{{QStringLiteral("plan_type"), 4}, {QStringLiteral("plan_id"), 9},
                            {QStringLiteral("add_data"), QJsonObject{{QStringLiteral("country_id"), 30}}}};
    const auto tooDear = run(use<SetNewPlanUseCase>()->execute(vipCredit, QStringLiteral("key-credit-1")));
    ASSERT_FALSE(tooDear.has_value());
    EXPECT_EQ(tooDear.error().httpErrorCode(), 400);
    EXPECT_EQ(tooDear.error().generalMessages().value(QStringLiteral("message")).toString(), QStringLiteral("error.balance.insufficient"));
    // A cheaper plan that the balance covers. It takes a fresh key because its body differs from
    // the one sent under key-credit-1.
    EXPECT_EQ(run(use<SetNewPlanUseCase>()->execute({{QStringLiteral("plan_type"), 1}, {QStringLiteral("plan_id"), 1}},
                                                    QStringLiteral("key-credit-2"))),
              Either<bool>(true));

    // A rejected coupon is an answer and not a failure: the result still holds a value, with
    // false, 0 and a reason such as "expired". Callers must look at the model, not just at
    // has_value().
    const struct {
        const char* code;
        CheckCouponModel check;
    } coupons[] = {
        {"WELCOME10", {true, 10, QString()}},
        {"OLD5", {false, 0, QStringLiteral("expired")}},
        {"NOPE", {false, 0, QStringLiteral("not_found")}},
    };
    for (const auto& c : coupons) {
        EXPECT_EQ(run(use<CheckCouponUseCase>()->execute(QLatin1String(c.code))), Either<CheckCouponModel>(c.check)) << c.code;
    }

    // The key goes exactly with the three payment requests; every request carries the saved language.
    for (const QJsonValue& value : service->requests()) {
        const QJsonObject entry = value.toObject();
        const QString path = entry.value(QStringLiteral("path")).toString();
        const bool payment = path == QLatin1String("/api/payment/fund_balance") || path == QLatin1String("/api/billing/initiate")
                             || path == QLatin1String("/api/billing/use_credit");
        // Comparing two booleans checks both directions: a payment without a key fails, and so
        // does any other recorded request that has one.
        EXPECT_EQ(!service->header(entry, u"Idempotency-Key").isEmpty(), payment) << path.toStdString();
        EXPECT_EQ(service->header(entry, u"Accept-Language"), QStringLiteral("ru")) << path.toStdString();
    }
    EXPECT_EQ(service->header(last(QStringLiteral("/api/billing/initiate")), u"Idempotency-Key"), QStringLiteral("key-plan"));
    // The coupon table ends with NOPE, so that is the body of the last verify request. A new last
    // row changes this expectation.
    EXPECT_EQ(last(QStringLiteral("/api/promocodes/verify")).value(QStringLiteral("body")).toObject(),
              (QJsonObject{{QStringLiteral("coupon"), "NOPE"}}));
}

// Counts the invoices, expires the token, pays, and counts again. The two counts show that a
// payment sent twice was booked once.
TEST_F(StandinBilling, AnExpiredTokenIsRefreshedAndThePaymentReplayedWithItsKey)
{
    // State 1 is where the invoice made by this test is counted; the history test reads state 2
    // back as paid.
    const QString paid = jsonText(OrderedJson::object().set(QStringLiteral("state"), 1));
    const auto before = run(use<FetchBillingInfoUseCase>()->execute({{QStringLiteral("where"), paid}}));
    ASSERT_TRUE(before.has_value());
    // Comes after the first count, so that the payment is the request that meets the expired
    // token. Before it, the history call would use up the refresh and the payment would be sent
    // once.
    service->call("POST", QStringLiteral("/control/expire_tokens"), QJsonObject{{QStringLiteral("username"), demoUser}});

    const auto link = run(use<FetchPaymentUrlUseCase>()->execute(topUp, QStringLiteral("key-replay")));
    ASSERT_TRUE(link.has_value()) << link.error().toString().toStdString();
    EXPECT_EQ(service->requests(QStringLiteral("/api/auth/refresh")).size(), 1);
    const QJsonArray sent = service->requests(QStringLiteral("/api/payment/fund_balance"));
    ASSERT_EQ(sent.size(), 2);  // refused, then replayed
    // Both attempts must show the same key; with a new key on the replay the service could not
    // tell it from a second payment.
    for (const QJsonValue& entry : sent) {
        EXPECT_EQ(service->header(entry.toObject(), u"Idempotency-Key"), QStringLiteral("key-replay"));
    }
    const auto after = run(use<FetchBillingInfoUseCase>()->execute({{QStringLiteral("where"), paid}}));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->items.size(), before->items.size() + 1);  // one invoice
}

// Each body is well-formed JSON with status 200 but has the wrong outer kind or content, such as
// an object where a list of payment systems is read. The client must report invalidResponse
// instead of an empty or half-filled model.
TEST_F(StandinBilling, RepliesOfTheWrongShapeAreInvalidResponses)
{
    // The calls take the fixture as a parameter, so the lambdas need no capture and the table can
    // stand apart from the loop that runs it.
    const struct {
        const char* path;
        QJsonValue body;
        std::function<std::optional<RemoteException>(StandinBilling&)> call;
    } cases[] = {
        {"/api/billing/options", QJsonObject{{QStringLiteral("data"), QJsonArray()}},
         [](StandinBilling& t) { return failureOf(t.run(t.use<FetchPaymentOptionsUseCase>()->execute(QStringLiteral("en"), {}))); }},
        {"/api/balance/own", QJsonArray{QJsonObject{{QStringLiteral("amount"), 1}}},
         [](StandinBilling& t) { return failureOf(t.run(t.use<FetchUserBalanceUseCase>()->execute())); }},
        {"/api/promocodes/verify", QJsonArray(),
         [](StandinBilling& t) { return failureOf(t.run(t.use<CheckCouponUseCase>()->execute(QStringLiteral("WELCOME10")))); }},
        {"/api/billing", QJsonArray{QJsonObject{{QStringLiteral("_id"), 1}}},
         [](StandinBilling& t) { return failureOf(t.run(t.use<FetchBillingInfoUseCase>()->execute({}))); }},
    };
    for (const auto& c : cases) {
        // With times set to 1 the fault replaces a single reply, so it does not carry over to
        // later calls.
        service->addFault({{QStringLiteral("path"), QLatin1String(c.path)}, {QStringLiteral("status"), 200},
                           {QStringLiteral("times"), 1}, {QStringLiteral("body"), c.body}});
        const std::optional<RemoteException> failure = c.call(*this);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(failure.has_value()) << c.path;
        EXPECT_EQ(failure->kind(), RemoteExceptionKind::invalidResponse) << c.path;
    }
}

}  // namespace
