/*
 * Drives BillingService against a fake repository that records what it is asked and answers with a
 * prepared reply, a throw, or a reply held back until the test releases it. Holding replies lets a
 * test put a second request, a clear or a sign-out between a request and its answer, and then
 * check that the outdated answer changes nothing. Time comes from a fake timer service, so the key
 * lifetime is tested without waiting. The payment attempt tests reuse the same fixture and compare
 * the idempotency keys that reach the repository, which must survive a failure and be replaced
 * after a success.
 */
#include "tavix_app/app/billing/billing_service.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/testing/billing_harness.h"
#include "tavix_app/testing/fake_frame_scheduler.h"

#include <QJsonDocument>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::await;
using tavix::testing::BillingHarness;
using tavix::testing::FakeFrameScheduler;
using tavix::testing::FakeTimerService;
using tavix::testing::Started;

namespace {

// The id is derived as a hundred times the balance id, so invoice(4, 12.5) has id 400. An
// expectation on balance ids therefore can't be met by reading the wrong field.
BillingInfoModel invoice(qint64 balanceId, double price)
{
    BillingInfoModel model;
    model.id = balanceId * 100;
    model.balanceId = balanceId;
    model.price = price;
    model.state = StateInvoicePayment::paid;
    return model;
}

PaymentSystemModel system(const QString& name)
{
    PaymentSystemModel model;
    model.name = name;
    return model;
}

// Logo and features follow from the language alone: two translations for language 1 both carry
// "logo1". Which side a merged text came from is therefore visible only in desc, priceDesc and
// featuresItems.
TranslationModel translation(qint64 languageId, const QString& desc, const QString& priceDesc = {})
{
    TranslationModel model;
    model.languageId = languageId;
    model.desc = desc;
    model.priceDesc = priceDesc;
    model.logo = QStringLiteral("logo%1").arg(languageId);
    model.features = {QStringLiteral("feature of %1").arg(languageId)};
    return model;
}

// QJsonObject keeps its keys sorted, so expected strings list them alphabetically, whatever order
// the service inserted them in.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Members are built in the order of their declaration, and that order matters: navigation takes
// the timers and frames, billing takes navigation, and the two references below point into
// billing.
class BillingServiceTest : public ::testing::Test {
protected:
    // Runs the user service's init to its end. Tests of account-bound data call this first,
    // because balance and history are not requested while signed out.
    void signIn() { await(billing.users.service.init()); }

    FakeTimerService timers;
    FakeFrameScheduler frames;
    NavigationService navigation{timers, &frames};
    BillingHarness billing{navigation, timers};
    BillingService& service = billing.service;
    tavix::testing::FakeBillingRepository& repository = *billing.repository;
};

TEST_F(BillingServiceTest, HistoryAsksForPaidInvoicesAndSearchesBalanceIdAndPriceText)
{
    signIn();
    PaginationModel<BillingInfoModel> page;
    // Searching for "12" finds 112 by its balance id and 4 by its price text "12.5". The other
    // two, 3 at "21.0" and 5 at "7.0", contain it in neither.
    page.items = {invoice(112, 3.0), invoice(4, 12.5), invoice(3, 21.0), invoice(5, 7.0)};
    repository.history.next = page;

    await(service.fetchBillingInfo(QStringLiteral("12")));

    // ASSERT rather than EXPECT, since reading first() of an empty list on the next line would be
    // undefined.
    ASSERT_EQ(repository.historyQueries.size(), 1);
    const QueryMap& query = repository.historyQueries.first();
    // The paid state is filtered by the query. The text filter runs on the reply: the fake returns
    // all four invoices, and two of them are kept.
    EXPECT_EQ(query.value(QStringLiteral("where")).toString(), QStringLiteral("{\"state\":2}"));
    EXPECT_EQ(query.value(QStringLiteral("sort")).toString(), QStringLiteral("-paid_date"));
    EXPECT_EQ(query.value(QStringLiteral("max_results")).toString(), QStringLiteral("1000"));
    QList<qint64> kept;
    for (const BillingInfoModel& item : service.billingHistoryList()) {
        kept << item.balanceId;
    }
    EXPECT_EQ(kept, (QList<qint64>{112, 4}));
    // The list model that views bind to has to follow the filtered list, not the four items
    // received.
    EXPECT_EQ(service.billingHistoryModel()->count(), 2);

    // Whole prices are searched in their ".0" form.
    const std::pair<QString, bool> searches[] = {{"21.0", true}, {"21", true}, {"1.0", true}, {"21.00", false}};
    // The balance id is 3, so a match can come only from the price text "21.0". "1.0" is a part of
    // it, while "21.00" is longer than the text and can't be found.
    for (const auto& [text, matches] : searches) {
        EXPECT_EQ(BillingService::matchesSearch(invoice(3, 21.0), text), matches) << text.toStdString();
    }
}

TEST_F(BillingServiceTest, SignedOutNothingAccountBoundIsRequested)
{
    // No signIn() here: both calls have to return without reaching the repository, so the counters
    // stay at zero.
    await(service.fetchUserBalance());
    await(service.fetchBillingInfo());
    EXPECT_EQ(repository.balance.calls, 0);
    EXPECT_EQ(repository.history.calls, 0);
}

TEST_F(BillingServiceTest, InitLoadsInOrderAndEndsLoadingAlsoWhenAStepThrows)
{
    UserBalanceModel balance;
    balance.amount = 25;
    repository.balance.next = balance;

    // Unlike the signed-out test, this one calls init() itself with no signIn() before it, and
    // still expects the balance to be there when init ends.
    await(service.init(QStringLiteral("de")));
    EXPECT_TRUE(service.isInitBilling());
    EXPECT_FALSE(service.isLoadingBilling());
    EXPECT_EQ(service.userBalance().amount, 25);
    ASSERT_EQ(repository.planQueries.size(), 1);
    EXPECT_EQ(repository.planQueries.first().first, QStringLiteral("de"));
    // The plan query carries paging only. The language travels beside it as the first half of the
    // recorded pair.
    EXPECT_EQ(compact(repository.planQueries.first().second), QStringLiteral("{\"max_results\":100,\"page\":1}"));

    // The second init runs on a service already initialised. The throw has to reach the caller,
    // turn the init flag back to false and still end the loading flag, or a page would show its
    // placeholders for good.
    repository.history.throws = true;
    Started<> failing(service.init(QStringLiteral("de")));
    ASSERT_TRUE(failing.failed());
    EXPECT_FALSE(service.isInitBilling());
    EXPECT_FALSE(service.isLoadingBilling());
}

TEST_F(BillingServiceTest, OnlyTheNewestOptionsRequestFillsTheListAndEndsTheFlags)
{
    // With hold set, requests wait in the fake and release() answers the oldest one first. Started
    // begins a task without waiting for it, so both requests are open at once.
    repository.options.hold = true;
    Started<> first(service.fetchPaymentOptions(QStringLiteral("en"), {{QStringLiteral("amount"), 5.0}}));
    Started<> second(service.fetchPaymentOptions(QStringLiteral("en"), {{QStringLiteral("amount"), 6.0}}));
    EXPECT_TRUE(service.isLoadingPaymentOptions());

    // This answers the first request, which the second has replaced. Its list is dropped, and the
    // flags stay as they are because the newer request is still running.
    repository.options.release(QList<PaymentSystemModel>{system(QStringLiteral("old"))});
    EXPECT_TRUE(service.paymentSystemList().isEmpty());
    EXPECT_TRUE(service.isLoadingPaymentOptions());
    EXPECT_FALSE(service.hasLoadedPaymentOptions());

    // The second request is the newest, so its reply fills the list, ends loading and marks the
    // options as loaded.
    repository.options.release(QList<PaymentSystemModel>{system(QStringLiteral("new"))});
    ASSERT_EQ(service.paymentSystemList().size(), 1);
    EXPECT_EQ(service.paymentSystemList().first().name, QStringLiteral("new"));
    EXPECT_FALSE(service.isLoadingPaymentOptions());
    EXPECT_TRUE(service.hasLoadedPaymentOptions());

    // A clear makes the running request stale; a failed one still ends the flags, list empty.
    Started<> cleared(service.fetchPaymentOptions(QStringLiteral("en"), {}));
    service.clearPaymentOptions();
    // The reply arrives after the clear and must not refill the list or set the loaded flag,
    // although no newer request was started.
    repository.options.release(QList<PaymentSystemModel>{system(QStringLiteral("late"))});
    EXPECT_TRUE(service.paymentSystemList().isEmpty());
    EXPECT_FALSE(service.hasLoadedPaymentOptions());
    Started<> failed(service.fetchPaymentOptions(QStringLiteral("en"), {}));
    // A failure counts as loaded with an empty list, which lets a view tell "nothing offered" from
    // "not asked yet". It is also the one failure the request handler has recorded in this test.
    repository.options.release(failure(RemoteException(RemoteExceptionKind::serverDefined, 500)));
    EXPECT_TRUE(service.paymentSystemList().isEmpty());
    EXPECT_TRUE(service.hasLoadedPaymentOptions());
    EXPECT_EQ(billing.users.requests.failures.size(), 1);
}

TEST_F(BillingServiceTest, PlansDropStaleRepliesAndMergeGroupTextsIntoOptions)
{
    repository.plans.hold = true;
    Started<> first(service.fetchPlans(QStringLiteral("en")));
    // The second language replaces the first while its request is open, so the reply for "en" is
    // outdated when it comes, even though it comes first.
    Started<> second(service.fetchPlans(QStringLiteral("ru")));
    SubscriptionGroupModel newer;
    newer.family = QStringLiteral("newer");
    SubscriptionGroupModel older;
    older.family = QStringLiteral("older");
    repository.plans.release(PaginationModel<SubscriptionGroupModel>{0, 0, 0, {older}});
    EXPECT_TRUE(service.subscriptionGroups().isEmpty());
    repository.plans.release(PaginationModel<SubscriptionGroupModel>{0, 0, 0, {newer}});
    ASSERT_EQ(service.subscriptionGroups().size(), 1);
    EXPECT_EQ(service.subscriptionGroups().first().family, QStringLiteral("newer"));

    SubscriptionOptionModel option;
    TranslationModel own = translation(1, QStringLiteral("own desc"));
    // Only the option's text has featuresItems, so finding them in the merged text shows that they
    // were taken from the option.
    own.featuresItems = {FeatureModel{QStringLiteral("own item"), {}}};
    option.translations = {own, translation(3, QStringLiteral("only the option's"))};
    SubscriptionGroupModel withoutTexts;
    withoutTexts.options = {option};
    // A group without texts leaves the option's translations untouched, including the one for
    // language 3.
    EXPECT_EQ(BillingService::_mergeTranslations(withoutTexts, option), option.translations);

    SubscriptionGroupModel group;
    group.translations = {translation(1, QStringLiteral("group desc"), QStringLiteral("group price")),
                          translation(2, QStringLiteral("group 2"))};
    group.options = {option};
    const QList<TranslationModel> merged = BillingService::_mergeGroupTranslationsIntoOptions(group).options.first().translations;
    // The group's languages decide the result. Languages 1 and 2 are kept, and the option's text
    // for language 3 is dropped because the group has none for it.
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].desc, QStringLiteral("own desc"));          // the option's own text wins
    EXPECT_EQ(merged[0].priceDesc, QStringLiteral("group price"));  // an empty one falls back
    EXPECT_EQ(merged[0].logo, QStringLiteral("logo1"));
    EXPECT_EQ(merged[0].features, group.translations[0].features);
    EXPECT_EQ(merged[0].featuresItems, own.featuresItems);
    EXPECT_EQ(merged[1], group.translations[1]);  // no option text in that language
}

TEST_F(BillingServiceTest, InvoiceStatusIsTheFirstFoundOrUnknown)
{
    // The quote inside the uuid has to be escaped. Unescaped it would end the JSON string early
    // and change the filter.
    EXPECT_EQ(BillingService::invoiceFilter(QStringLiteral("a\"b")), QStringLiteral("{\"uuid\":\"a\\\"b\"}"));
    EXPECT_EQ(await(service.fetchPaymentStatus({})), StateInvoicePayment::unknown);
    PaginationModel<BillingInfoModel> page;
    // The two invoices get different states, pending first and paid second, so the expected
    // pending shows that the first one decides.
    page.items = {invoice(1, 5), invoice(2, 5)};
    page.items[0].state = StateInvoicePayment::pending;
    repository.status.next = page;
    EXPECT_EQ(await(service.fetchPaymentStatus({})), StateInvoicePayment::pending);
    // A failed lookup turns into the unknown state instead of an error, so the caller has a single
    // kind of result to handle.
    repository.status.next = failure(RemoteException(RemoteExceptionKind::serverDefined, 500));
    EXPECT_EQ(await(service.fetchPaymentStatus({})), StateInvoicePayment::unknown);
}

TEST_F(BillingServiceTest, SigningOutEmptiesTheAccountsMoneyAndDropsRepliesBegunBefore)
{
    signIn();
    UserBalanceModel balance;
    balance.amount = 25;
    repository.balance.next = balance;
    PaginationModel<BillingInfoModel> page;
    page.items = {invoice(1, 5)};
    repository.history.next = page;
    repository.plans.next = PaginationModel<SubscriptionGroupModel>{0, 0, 0, {SubscriptionGroupModel{}}};
    await(service.init(QStringLiteral("en")));
    repository.options.next = QList<PaymentSystemModel>{system(QStringLiteral("card"))};
    await(service.fetchPaymentOptions(QStringLiteral("en"), {}));
    ASSERT_EQ(service.userBalance().amount, 25);

    repository.balance.hold = true;
    // This request starts while signed in and is answered after the logout. The amount changes to
    // 99 in between, so a late reply that was wrongly accepted would show.
    Started<> late(service.fetchUserBalance());
    await(billing.users.service.logout());
    balance.amount = 99;
    repository.balance.release(balance);

    // Balance, history and payment options belong to the account and go back to empty. The plan
    // groups stay loaded.
    EXPECT_EQ(service.userBalance(), UserBalanceModel::empty());
    EXPECT_TRUE(service.billingHistoryList().isEmpty());
    EXPECT_TRUE(service.paymentSystemList().isEmpty());
    EXPECT_EQ(service.subscriptionGroups().size(), 1);  // the same for every account
}

// --- payment attempts

class PaymentAttemptsTest : public BillingServiceTest {
protected:
    // The payment method is fixed, so two bodies differ only by their amount. That is what makes
    // body(20) and body(30) separate attempts.
    BodyMap body(double amount) { return {{QStringLiteral("amount"), amount}, {QStringLiteral("pay_method"), "card"}}; }
    QString lastKey() const { return repository.topUps.last().idempotencyKey; }
};

TEST_F(PaymentAttemptsTest, AFailedPaymentKeepsItsKeyUntilOneSucceeds)
{
    signIn();
    repository.topUp.next = failure(RemoteException(RemoteExceptionKind::serverDefined, 500));
    // Two failing calls with an equal body count as one attempt and send one key, so a server that
    // did receive the first can recognise the second.
    await(service.fetchPaymentUrl(body(20)));
    await(service.fetchPaymentUrl(body(20)));
    ASSERT_EQ(repository.topUps.size(), 2);
    EXPECT_EQ(repository.topUps[0].idempotencyKey, repository.topUps[1].idempotencyKey);
    // The key has to be a random UUID.
    EXPECT_EQ(QUuid(repository.topUps[0].idempotencyKey).version(), QUuid::Random);

    await(service.fetchPaymentUrl(body(30)));  // another body, another key
    EXPECT_NE(lastKey(), repository.topUps[0].idempotencyKey);

    // The key for 20 outlived the attempt for 30 in between. The successful call still sends it,
    // and only then is it dropped, so the call after that gets a new one.
    repository.topUp.next = FundBalanceModel{};
    await(service.fetchPaymentUrl(body(20)));
    EXPECT_EQ(lastKey(), repository.topUps[0].idempotencyKey);
    await(service.fetchPaymentUrl(body(20)));
    EXPECT_NE(lastKey(), repository.topUps[0].idempotencyKey);
}

TEST_F(PaymentAttemptsTest, IdenticalCallsWhileOneRunsShareItsRequest)
{
    signIn();
    repository.topUp.hold = true;
    Started<Either<FundBalanceModel>> first(service.fetchPaymentUrl(body(20)));
    // The second call finds an equal attempt running and joins it: one request is recorded, and
    // the one release below ends both tasks with the same invoice.
    Started<Either<FundBalanceModel>> second(service.fetchPaymentUrl(body(20)));
    EXPECT_EQ(repository.topUps.size(), 1);
    FundBalanceModel link;
    link.invoiceUUID = QStringLiteral("u-1");
    repository.topUp.release(link);
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_EQ(first.value()->invoiceUUID, QStringLiteral("u-1"));
    EXPECT_EQ(second.value()->invoiceUUID, QStringLiteral("u-1"));
    EXPECT_FALSE(service.paymentAttempts().isInFlight(
        PaymentAttempts::attemptKey(1, QStringLiteral("fund_balance"), body(20))));
}

TEST_F(PaymentAttemptsTest, KeysExpireAfterADayOrWhenTheClockWentBack)
{
    signIn();
    repository.topUp.next = failure(RemoteException(RemoteExceptionKind::serverDefined, 500));
    const QDateTime start = timers.now();
    struct Case {
        const char* name;
        qint64 laterMs;
        bool sameKey;
    };
    // The lifetime's end is exclusive: one millisecond less keeps the key, exactly the lifetime
    // replaces it. A negative age, as after setting the clock back by a second, counts as expired
    // too.
    const Case cases[] = {{"just under a day", PaymentAttempts::keyLifetimeMs - 1, true},
                          {"a full day", PaymentAttempts::keyLifetimeMs, false},
                          {"the clock set back", -1000, false}};
    for (const Case& c : cases) {
        timers.setWallClock(start);
        await(service.fetchPaymentUrl(body(20)));
        const QString before = lastKey();
        timers.setWallClock(start.addMSecs(c.laterMs));
        await(service.fetchPaymentUrl(body(20)));
        EXPECT_EQ(lastKey() == before, c.sameKey) << c.name;
        // Start each case afresh.
        repository.topUp.next = FundBalanceModel{};
        // The success drops the stored key. After it the failure is put back, so that the next
        // case's first call leaves a key behind to compare with.
        await(service.fetchPaymentUrl(body(20)));
        repository.topUp.next = failure(RemoteException(RemoteExceptionKind::serverDefined, 500));
    }
}

TEST_F(PaymentAttemptsTest, AThrowKeepsTheKeyAndTheKeyNamesAccountOperationAndBody)
{
    signIn();
    repository.newPlan.throws = true;
    // Here the use case throws instead of returning a failure. The outcome is as uncertain as with
    // a failed reply, so the key has to be kept as well.
    Started<Either<bool>> thrown(service.setNewPlan(0, 7, 2));
    EXPECT_TRUE(thrown.failed());
    repository.newPlan.throws = false;
    repository.newPlan.next = true;
    await(service.setNewPlan(0, 7, 2));
    await(service.setNewPlan(0, 7, 2));
    ASSERT_EQ(repository.newPlans.size(), 3);
    // The calls are a throw, a success and a success: the first two share a key, and the third
    // starts a new attempt.
    EXPECT_EQ(repository.newPlans[0].idempotencyKey, repository.newPlans[1].idempotencyKey);
    EXPECT_NE(repository.newPlans[1].idempotencyKey, repository.newPlans[2].idempotencyKey);
    // A country id of 0 means none and leaves add_data out. The call with 12 further down includes
    // it.
    EXPECT_EQ(compact(repository.newPlans[0].body), QStringLiteral("{\"plan_id\":7,\"plan_type\":2}"));

    await(service.setNewPlan(12, 7, 4));
    EXPECT_EQ(compact(repository.newPlans[3].body),
              QStringLiteral("{\"add_data\":{\"country_id\":12},\"plan_id\":7,\"plan_type\":4}"));

    // The same entries in another order have to give the same key, or a retry built differently
    // would count as a new payment.
    const BodyMap reordered{{QStringLiteral("pay_method"), "card"}, {QStringLiteral("amount"), 1.0}};
    EXPECT_EQ(PaymentAttempts::attemptKey(1, QStringLiteral("use_credit"), body(1)),
              PaymentAttempts::attemptKey(1, QStringLiteral("use_credit"), reordered));
    EXPECT_NE(PaymentAttempts::attemptKey(1, QStringLiteral("use_credit"), body(1)),
              PaymentAttempts::attemptKey(2, QStringLiteral("use_credit"), body(1)));
    EXPECT_NE(PaymentAttempts::attemptKey(1, QStringLiteral("use_credit"), body(1)),
              PaymentAttempts::attemptKey(1, QStringLiteral("fund_balance"), body(1)));
    // The key is the text of a JSON array of account, operation and body, so the parts can't run
    // into each other.
    EXPECT_TRUE(PaymentAttempts::attemptKey(1, QStringLiteral("use_credit"), body(1))
                    .startsWith(QStringLiteral("[1,\"use_credit\",{\"amount\":")));
}

}  // namespace
