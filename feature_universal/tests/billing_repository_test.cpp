// The billing repository over one REST client with a scripted transport: the request each
// operation sends, what a reply becomes, and that no failure escapes.
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/testing/call_outcome.h"
#include "data/testing/scoped_http_environment.h"
#include "data/testing/settle.h"
#include "feature_universal/src/data/remote/universal_billing_remote_data_source.h"
#include "feature_universal/src/data/remote/universal_billing_remote_service.h"
#include "feature_universal/src/data/repositories/universal_billing_repository_impl.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// Runs the real repository, data source, service and client, and replaces only the transport
// beneath them. A test sets a reply, runs an operation and then inspects either the entity or the
// request that was sent.
class BillingRepository : public ::testing::Test {
public:
    // Declared first so that the scripted environment exists before the client is constructed and
    // is torn down after it.
    ScriptedHttp http;
    // The base URL carries a path, /api, so the tests also show that operation paths are appended
    // to it instead of replacing it.
    std::shared_ptr<RestApiClient> client = std::make_shared<RestApiClient>(
        RestApiClientOptions{.baseUrl = QStringLiteral("https://api.test/api"), .useAppConfiguration = false});
    UniversalBillingRepositoryImpl repository{
        std::make_shared<UniversalBillingRemoteDataSource>(std::make_shared<UniversalBillingRemoteService>(client))};

    // Installs one reply for whatever request comes next, regardless of path. The body is copied
    // into the handler as a QByteArray, because the handler runs later, when the caller's pointer
    // need not be valid any more.
    void replyJson(const char* body, int status = 200)
    {
        http.transport->setHandler([body = QByteArray(body), status](const RequestOptions&) { return ScriptedReply::raw(status, body); });
    }

    // Drives a coroutine to its end without real waiting: settle works the fake timers until the
    // task is done. A thrown exception is reported as a test failure, since the repository has to
    // return failures as values. EXPECT is used because ASSERT cannot appear in a function that
    // returns a value.
    template <typename T>
    T run(QCoro::Task<T> task)
    {
        Started<T> started(std::move(task));
        settle(http.timers, [&]() { return started.done(); });
        EXPECT_TRUE(started.done());
        EXPECT_FALSE(started.failed()) << "a failure escaped the repository";
        return started.value();
    }

    // Needs at least one request to have been sent, as taking the last element of an empty list is
    // not allowed.
    const RequestOptions& last() const { return http.transport->requests().constLast(); }
    QString uri() const { return last().uriText().mid(QStringLiteral("https://api.test/api").size()); }
    // Gives "none" when the request has no body, which keeps that case apart from an empty object,
    // "{}". Going through QJsonDocument puts the keys in sorted order, so the expected texts do
    // not follow the order in which the maps below are written.
    QString bodyText() const
    {
        return last().body ? QString::fromUtf8(QJsonDocument::fromVariant(last().body->toVariant()).toJson(QJsonDocument::Compact))
                           : QStringLiteral("none");
    }
};

// One table row per request shape: method, address, body and the two headers are compared for
// each, and the operation must report no failure.
TEST_F(BillingRepository, EveryOperationSendsItsRequest)
{
    // Query pairs are sent sorted by key, so max_results comes first in the address although it is
    // written last here. The JSON filter is percent-encoded: {"state":2} becomes
    // %7B%22state%22%3A2%7D.
    const QueryMap history{{QStringLiteral("where"), QStringLiteral(R"({"state":2})")},
                           {QStringLiteral("sort"), QStringLiteral("-paid_date")},
                           {QStringLiteral("max_results"), QStringLiteral("1000")}};
    // Numbers are accepted next to texts: the integer 100 here and the text "1000" above are
    // written to the address in the same plain way.
    const QueryMap plans{{QStringLiteral("max_results"), 100}, {QStringLiteral("page"), 1}};
    // Shared by the use credit and initiate rows, which expect the same body on different paths.
    // The nested add_data must arrive as a JSON object and not as quoted text.
    const BodyMap credit{{QStringLiteral("plan_type"), 3}, {QStringLiteral("plan_id"), 9},
                         {QStringLiteral("add_data"), QJsonObject{{QStringLiteral("country_id"), 30}}}};
    // A double with no fraction is written without one, so 18.0 is expected as 18 in the body.
    const BodyMap topUp{{QStringLiteral("amount"), 18.0}, {QStringLiteral("pay_method"), QStringLiteral("card")}};
    using R = BillingRepository;
    const struct {
        const char* name;
        const char* method;
        const char* uri;
        const char* body;
        const char* key;       // "Idempotency-Key", "" for none
        const char* language;  // "Accept-Language" as the operation set it, "" for none
        // The operations return different Either types. outcome() reduces them to one optional
        // that holds the failure, or nothing on success, which lets them share a table. Lambdas
        // that capture by reference use the maps above, which live until the test ends.
        std::function<QCoro::Task<std::optional<RemoteException>>(R&)> call;
    } cases[] = {
        {"balance", "GET", "/balance/own", "none", "", "", [](R& r) { return outcome(r.repository.fetchUserBalance()); }},
        {"history", "GET", "/billing?max_results=1000&sort=-paid_date&where=%7B%22state%22%3A2%7D", "none", "", "",
         [&](R& r) { return outcome(r.repository.fetchBillingInfo(history)); }},
        {"status", "GET", "/billing?where=%7B%22uuid%22%3A%22u-1%22%7D", "none", "", "",
         [](R& r) { return outcome(r.repository.fetchPaymentStatus({{QStringLiteral("where"), QStringLiteral(R"({"uuid":"u-1"})")}})); }},
        {"plans", "GET", "/subscriptions/grouped?max_results=100&page=1", "none", "", "ru",
         [&](R& r) { return outcome(r.repository.fetchGroupedPlans(QStringLiteral("ru"), plans)); }},
        {"options", "GET", "/billing/options?is_web_payment=true", "none", "", "en",
         [](R& r) { return outcome(r.repository.fetchPaymentOptions(QStringLiteral("en"), {})); }},
        {"options amount", "GET", "/billing/options?is_web_payment=true&amount=18.5&currency=EUR", "none", "", "en",
         [](R& r) {
             // The operation puts is_web_payment=true in front of the caller's own pairs, so the
             // address is not sorted as a whole: amount and currency follow it.
             return outcome(r.repository.fetchPaymentOptions(
                 QStringLiteral("en"), {{QStringLiteral("amount"), 18.5}, {QStringLiteral("currency"), QStringLiteral("EUR")}}));
         }},
        {"options own flag", "GET", "/billing/options?is_web_payment=false&plan_id=7", "none", "", "en",
         [](R& r) {
             // The caller's is_web_payment replaces the default instead of being sent beside it:
             // the address holds the flag once, as false.
             return outcome(r.repository.fetchPaymentOptions(
                 QStringLiteral("en"), {{QStringLiteral("is_web_payment"), false}, {QStringLiteral("plan_id"), 7}}));
         }},
        {"use credit", "POST", "/billing/use_credit", R"({"add_data":{"country_id":30},"plan_id":9,"plan_type":3})", "k-1", "",
         [&](R& r) { return outcome(r.repository.setNewPlan(credit, QStringLiteral("k-1"))); }},
        {"fund balance", "POST", "/payment/fund_balance", R"({"amount":18,"pay_method":"card"})", "k-2", "",
         [&](R& r) { return outcome(r.repository.fetchPaymentUrl(topUp, QStringLiteral("k-2"))); }},
        {"initiate", "POST", "/billing/initiate", R"({"add_data":{"country_id":30},"plan_id":9,"plan_type":3})", "k-3", "",
         [&](R& r) { return outcome(r.repository.fetchPlanPaymentUrl(credit, QStringLiteral("k-3"))); }},
        {"coupon", "POST", "/promocodes/verify", R"({"coupon":" Welcome10 "})", "", "",
         [](R& r) { return outcome(r.repository.checkCoupon(QStringLiteral(" Welcome10 "))); }},
    };
    // The options operation expects a list at the top level and the others read an object, so a
    // single reply text would make one side fail.
    http.transport->setHandler([](const RequestOptions& request) {
        return ScriptedReply::raw(200, request.path == QLatin1String("/billing/options") ? "[]" : "{}");
    });
    for (const auto& c : cases) {
        // Runs one row to completion, so last() below refers to the request of this row.
        const std::optional<RemoteException> failed = run(c.call(*this));
        EXPECT_FALSE(failed.has_value()) << c.name << ": " << (failed ? failed->toString().toStdString() : std::string());
        EXPECT_EQ(last().method, QLatin1String(c.method)) << c.name;
        EXPECT_EQ(uri(), QLatin1String(c.uri)) << c.name;
        // The coupon row expects " Welcome10 " with its spaces and capital letter intact: the code
        // is neither trimmed nor changed in case on the way out.
        EXPECT_EQ(bodyText(), QLatin1String(c.body)) << c.name;
        // value_or turns a missing header into an empty text, so "" in the table matches a header
        // that is absent as well as one that is empty.
        EXPECT_EQ(last().header(QStringLiteral("Idempotency-Key")).value_or(QString()), QLatin1String(c.key)) << c.name;
        EXPECT_EQ(last().header(QStringLiteral("Accept-Language")).value_or(QString()), QLatin1String(c.language)) << c.name;
    }
}

// Filters at two levels: inactive options go first, then groups that have none left. The basic
// group keeps options 1 and 3 of its three. The retired group disappears because option 4 is
// inactive and option 5, which has no active key, counts as inactive. The group that arrived
// without options is dropped as well, and vip stays.
TEST_F(BillingRepository, PlanGroupsKeepOnlyActiveOptionsAndDropEmptyGroups)
{
    replyJson(R"({"data":[
        {"family":"basic","options":[{"id":1,"active":true},{"id":2,"active":false},{"id":3,"active":true}]},
        {"family":"retired","options":[{"id":4,"active":false},{"id":5}]},
        {"family":"none","options":[]},
        {"family":"vip","is_vip":true,"options":[{"id":6,"active":true}]}],
      "meta":{"max_results":100,"page":1,"total":4},"_meta":{"total":99}})");
    const auto page = run(repository.fetchGroupedPlans(QStringLiteral("en"), {}));
    ASSERT_TRUE(page.has_value()) << page.error().toString().toStdString();
    // Two of the four groups remain, in the order of the reply. The assertion also guards the
    // indexing below.
    ASSERT_EQ(page->items.size(), 2);
    EXPECT_EQ(page->items[0].family, QStringLiteral("basic"));
    ASSERT_EQ(page->items[0].options.size(), 2);
    EXPECT_EQ(page->items[0].options[0].id, 1);
    EXPECT_EQ(page->items[0].options[1].id, 3);
    EXPECT_EQ(page->items[1].family, QStringLiteral("vip"));
    EXPECT_TRUE(page->items[1].isVip);
    EXPECT_EQ(page->maxResults, 100);
    EXPECT_EQ(page->page, 1);
    // The total is taken as sent in meta. It is neither the 2 groups left after filtering nor the
    // 99 found under _meta, which plan pages do not read.
    EXPECT_EQ(page->total, 4);
}

// Plans and invoices use different keys: plans read data and meta, invoices read _items and _meta.
// Whatever sits under the other spelling is ignored.
TEST_F(BillingRepository, MissingListsAndPagingBlocksReadAsEmpty)
{
    const PaginationModel<SubscriptionGroupModel> noGroups;
    // A null list reads like a missing one, and the total of 3 under _meta has no effect. A bare
    // empty array is accepted as an empty page, whereas an array with elements is refused, as the
    // failure table further down shows.
    for (const char* body : {R"({})", R"({"data":null,"meta":null})", R"({"data":[],"_meta":{"total":3}})", "[]"}) {
        replyJson(body);
        EXPECT_EQ(run(repository.fetchGroupedPlans(QStringLiteral("en"), {})), Either<PaginationModel<SubscriptionGroupModel>>(noGroups))
            << body;
    }
    const PaginationModel<BillingInfoModel> noInvoices;
    // The same check with the keys the other way round: here the total under meta is the one that
    // must be ignored.
    for (const char* body : {R"({})", R"({"_items":[],"meta":{"total":3}})", "[]"}) {
        replyJson(body);
        EXPECT_EQ(run(repository.fetchBillingInfo({})), Either<PaginationModel<BillingInfoModel>>(noInvoices)) << body;
    }
    // A partly filled paging block is allowed: page is read as 2 and the fields that are missing
    // keep their defaults.
    replyJson(R"({"_items":[{"_id":2,"state":1},{"_id":1,"state":3}],"_meta":{"page":2}})");
    const auto invoices = run(repository.fetchPaymentStatus({}));
    ASSERT_TRUE(invoices.has_value());
    ASSERT_EQ(invoices->items.size(), 2);
    EXPECT_EQ(invoices->items[0].state, StateInvoicePayment::pending);
    EXPECT_EQ(invoices->items[1].id, 1);
    EXPECT_EQ(invoices->page, 2);
    // The total stays 0 although two invoices arrived, so it is not worked out from the list. Code
    // that pages through results cannot take 0 to mean that there are no items.
    EXPECT_EQ(invoices->total, 0);
}

// Covers the successful replies that are not paged: a top-level list, a plain yes and a payment
// link.
TEST_F(BillingRepository, RepliesTheOperationReadsBecomeEntities)
{
    // The first system leaves is_web_payment out and so counts as true. The second sets it to
    // false, which must survive the mapping.
    replyJson(R"([{"name":"card","options":[{"name":"card","currency":"EUR"}]},{"name":"store","is_web_payment":false}])");
    const auto systems = run(repository.fetchPaymentOptions(QStringLiteral("en"), {}));
    ASSERT_TRUE(systems.has_value()) << systems.error().toString().toStdString();
    ASSERT_EQ(systems->size(), 2);
    EXPECT_TRUE(systems->at(0).isWebPayment);
    EXPECT_EQ(systems->at(0).options.at(0).currency, QStringLiteral("EUR"));
    EXPECT_FALSE(systems->at(1).isWebPayment);

    // A 200 status alone means success for setNewPlan: an empty body, an object and an array all
    // give true, so the caller learns nothing from the content.
    for (const char* body : {"", "{}", R"({"_status":"OK","invoice_id":4})", "[1]"}) {
        replyJson(body);
        EXPECT_EQ(run(repository.setNewPlan({}, QStringLiteral("k"))), Either<bool>(true)) << body;
    }
    // Only three of the link's fields are sent. The others are allowed to be missing, and the
    // reading still succeeds.
    replyJson(R"({"action":"https://pay.test/u","invoice_id":4,"invoice_uuid":"u"})");
    const auto link = run(repository.fetchPlanPaymentUrl({}, QStringLiteral("k")));
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->invoiceUUID, QStringLiteral("u"));
    EXPECT_EQ(link->invoiceId, 4);
}

// Each row must end as a failure of a certain kind and not as an exception, which run() would
// report.
TEST_F(BillingRepository, WrongShapesAndFailuresAreRightSides)
{
    using R = BillingRepository;
    // A reply of the wrong shape is invalidResponse even with status 200. One mistyped element is
    // enough: the invoice whose _id is "2" fails the whole page, and the valid one before it is
    // not returned. For error statuses the body makes the difference: 400 with a message gives
    // serverDefined, while 500 with an empty body gives serverUndefined.
    const struct {
        const char* name;
        const char* body;
        int status;
        RemoteExceptionKind kind;
        std::function<QCoro::Task<std::optional<RemoteException>>(R&)> call;
    } cases[] = {
        {"options object", R"({"data":[]})", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchPaymentOptions(QStringLiteral("en"), {})); }},
        {"options of texts", R"(["card"])", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchPaymentOptions(QStringLiteral("en"), {})); }},
        {"options mistyped", R"([{"name":"card"},{"is_web_payment":"no"}])", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchPaymentOptions(QStringLiteral("en"), {})); }},
        {"balance array", R"([{"amount":1}])", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchUserBalance()); }},
        {"coupon array", R"([])", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.checkCoupon(QStringLiteral("X"))); }},
        {"coupon text", R"("yes")", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.checkCoupon(QStringLiteral("X"))); }},
        {"link array", R"([{"action":"a"}])", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchPaymentUrl({}, QStringLiteral("k"))); }},
        {"history array", R"([{"_id":1}])", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchBillingInfo({})); }},
        {"one bad invoice", R"({"_items":[{"_id":1},{"_id":"2"}]})", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchBillingInfo({})); }},
        {"plans array", R"([{"family":"x"}])", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchGroupedPlans(QStringLiteral("en"), {})); }},
        {"plans mistyped", R"({"data":[{"options":[{"active":"true"}]}]})", 200, RemoteExceptionKind::invalidResponse,
         [](R& r) { return outcome(r.repository.fetchGroupedPlans(QStringLiteral("en"), {})); }},
        {"insufficient", R"({"message":"error.balance.insufficient"})", 400, RemoteExceptionKind::serverDefined,
         [](R& r) { return outcome(r.repository.setNewPlan({}, QStringLiteral("k"))); }},
        {"server error", "", 500, RemoteExceptionKind::serverUndefined,
         [](R& r) { return outcome(r.repository.fetchPaymentStatus({})); }},
    };
    for (const auto& c : cases) {
        replyJson(c.body, c.status);
        const std::optional<RemoteException> failed = run(c.call(*this));
        // Stops at the first row that wrongly succeeds, because the next line dereferences the
        // optional.
        ASSERT_TRUE(failed.has_value()) << c.name;
        EXPECT_EQ(failed->kind(), c.kind) << c.name << ": " << failed->toString().toStdString();
    }
    // From here on the transport fails without any reply, so there is no status or body to
    // classify and the kind must be network.
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::failing(HttpClientErrorType::connectionError); });
    // Counted beforehand because the link array row above has already posted to this path. Only
    // the increase says how often the offline call was sent.
    const int sent = http.transport->countOf(QStringLiteral("/payment/fund_balance"));
    const auto offline = run(repository.fetchPaymentUrl({}, QStringLiteral("k")));
    ASSERT_FALSE(offline.has_value());
    EXPECT_EQ(offline.error().kind(), RemoteExceptionKind::network);
    EXPECT_EQ(http.transport->countOf(QStringLiteral("/payment/fund_balance")), sent + 1);  // never resent
}

}  // namespace
