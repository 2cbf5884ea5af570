/*
 * Loads and keeps the account's balance, paid invoices and payment systems, along with the plan
 * groups. A load sends its use case through the request handler, checks after the wait that the
 * answer is still wanted, and then writes it through a setter that signals the change and, for
 * lists, refills a Qt model. Two guards make that check: a session token for account data, which
 * sign-out invalidates, and rising request numbers for plans and payment options. Payment links,
 * payment status, plan changes and coupon checks go back to the caller and are not stored.
 */
#include "tavix_app/app/billing/billing_service.h"

#include "data/src/repositories/source/remote/query_map_encoder.h"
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
#include "shared/state/action_scope.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"

#include <QJsonValue>

namespace tavix {

namespace {

constexpr int paidState = 2;

// Passing the signal as a member pointer lets the setters share this one path. The returned flag
// tells the list setters whether their model needs refilling.
template <typename T>
bool assign(T& field, T value, BillingService* service, void (BillingService::*signal)())
{
    return setState(field, std::move(value), [service, signal]() { emit(service->*signal)(); });
}

}  // namespace

// The three models have this service as their parent, so Qt deletes them with it. The sign-in
// state is recorded at construction, so that the first change signal has something to compare
// with.
BillingService::BillingService(UserService& user, RequestFailureHandler& requests, UseCases useCases,
                               const Clock& clock, QObject* parent)
    : QObject(parent),
      m_user(user),
      m_requests(requests),
      m_useCases(std::move(useCases)),
      m_attempts(clock),
      m_billingHistoryModel(new EntityListModel(std::type_identity<BillingInfoModel>(), this)),
      m_paymentSystemModel(new EntityListModel(std::type_identity<PaymentSystemModel>(), this)),
      m_subscriptionGroupsModel(new EntityListModel(std::type_identity<SubscriptionGroupModel>(), this)),
      m_wasSignedIn(user.isAuth())
{
    connect(&m_user, &UserService::isAuthChanged, this, &BillingService::onSignedInChanged);
}

BillingService::~BillingService() = default;

bool BillingService::isSignedIn() const
{
    return m_user.isAuth();
}

void BillingService::onSignedInChanged()
{
    // Only the step from signed in to signed out clears data. A sign-in, or a signal that brings
    // no change, just updates the remembered state.
    const bool signedIn = isSignedIn();
    const bool signedOut = m_wasSignedIn && !signedIn;
    m_wasSignedIn = signedIn;
    if (!signedOut) {
        return;
    }
    // The next account must not see this one's money; the plan groups are the same for everyone.
    m_session.invalidate();
    // A payment options request still under way becomes outdated, so its answer cannot refill the
    // list cleared below. It will not reset the loading flag either, which is why that is done
    // here.
    ++optionsRequestSeq;
    runInAction([this]() {
        setUserBalance(UserBalanceModel::empty());
        setBillingHistory({});
        setPaymentSystems({});
        setLoadingPaymentOptions(false);
        setHasLoadedPaymentOptions(false);
    });
}

QCoro::Task<> BillingService::init(QString language)
{
    runInAction([this]() {
        setLoadingBilling(true);
        setInitBilling(false);
    });
    // The sign-in state is fetched first because the balance and the invoices return at once for a
    // signed-out user. Plans are loaded in either case. On an exception the loading flag is
    // cleared and the service stays uninitialized, and the caller gets the exception.
    try {
        co_await m_user.fetchIsAuth();
        co_await fetchUserBalance();
        co_await fetchBillingInfo();
        co_await fetchPlans(language);
    } catch (...) {
        setLoadingBilling(false);
        throw;
    }
    runInAction([this]() {
        setInitBilling(true);
        setLoadingBilling(false);
    });
}

QCoro::Task<> BillingService::fetchUserBalance()
{
    if (!isSignedIn()) {
        co_return;
    }
    // The token is taken before the wait. If the user signs out and another account signs in
    // meanwhile, isSignedIn() is true again, and only the outdated token shows that the balance
    // belongs to the earlier account.
    const Generation::Token session = m_session.current();
    // The lambda copies the use case pointer, so it does not depend on this object when the
    // handler calls it.
    std::function<QCoro::Task<Either<UserBalanceModel>>()> request = [useCase = m_useCases.fetchUserBalance]() {
        return useCase->execute();
    };
    const std::optional<UserBalanceModel> balance = co_await m_requests.handle(std::move(request));
    // With no answer from the handler the previous balance stays.
    if (balance && isSignedIn() && m_session.isCurrent(session)) {
        runInAction([&]() { setUserBalance(*balance); });
    }
}

QString BillingService::paidInvoicesFilter()
{
    // Gives the text {"state":2}, which goes into the query as the value of "where".
    OrderedJson where = OrderedJson::object();
    where.set(QStringLiteral("state"), paidState);
    return QString::fromUtf8(where.toJson());
}

QString BillingService::invoiceFilter(const QString& uuid)
{
    OrderedJson where = OrderedJson::object();
    where.set(QStringLiteral("uuid"), uuid);
    return QString::fromUtf8(where.toJson());
}

bool BillingService::matchesSearch(const BillingInfoModel& invoice, const QString& searchText)
{
    // The search is a plain substring match on the id or the price text, so "12" finds the invoice
    // with id 3120.
    return QString::number(invoice.balanceId).contains(searchText)
        || QueryMapEncoder::realText(invoice.price).contains(searchText);
}

QCoro::Task<> BillingService::fetchBillingInfo(QString searchBillingText)
{
    if (!isSignedIn()) {
        co_return;
    }
    const Generation::Token session = m_session.current();
    // One request for up to 1000 invoices is made and no further page is read, so a search covers
    // only what this page holds.
    const QueryMap query{{QStringLiteral("where"), paidInvoicesFilter()},
                         {QStringLiteral("sort"), QStringLiteral("-paid_date")},
                         {QStringLiteral("max_results"), QStringLiteral("1000")}};
    std::function<QCoro::Task<Either<PaginationModel<BillingInfoModel>>>()> request =
        [useCase = m_useCases.fetchBillingInfo, query]() { return useCase->execute(query); };
    const auto page = co_await m_requests.handle(std::move(request));
    if (!page || !isSignedIn() || !m_session.isCurrent(session)) {
        co_return;
    }
    QList<BillingInfoModel> items = page->items;
    // The filter runs here on the fetched page and is not sent with the query, so each new search
    // text needs a new fetch. The stored history then holds only the matches.
    if (!searchBillingText.isEmpty()) {
        items.removeIf([&](const BillingInfoModel& invoice) { return !matchesSearch(invoice, searchBillingText); });
    }
    runInAction([&]() { setBillingHistory(std::move(items)); });
}

QList<TranslationModel> BillingService::_mergeTranslations(const SubscriptionGroupModel& group,
                                                           const SubscriptionOptionModel& option)
{
    // The group decides which languages the result has, unless it has none and the option keeps
    // its own. With languages 1 and 2 in the group and 2 and 3 in the option, the result has the
    // group's entry for 1 and a mixed one for 2, and the option's 3 is dropped.
    if (group.translations.isEmpty()) {
        return option.translations;
    }
    QList<TranslationModel> merged;
    merged.reserve(group.translations.size());
    for (const TranslationModel& g : group.translations) {
        const auto own = std::find_if(option.translations.begin(), option.translations.end(),
                                      [&g](const TranslationModel& t) { return t.languageId == g.languageId; });
        if (own == option.translations.end()) {
            merged.append(g);
            continue;
        }
        TranslationModel t;
        // The three texts prefer the option's own and fall back to the group's when empty.
        // Features and logo come from the group regardless, and the feature items from the option,
        // even when it has none.
        t.desc = own->desc.isEmpty() ? g.desc : own->desc;
        t.extraDesc = own->extraDesc.isEmpty() ? g.extraDesc : own->extraDesc;
        t.priceDesc = own->priceDesc.isEmpty() ? g.priceDesc : own->priceDesc;
        t.features = g.features;
        t.languageId = g.languageId;
        t.logo = g.logo;
        t.featuresItems = own->featuresItems;
        merged.append(std::move(t));
    }
    return merged;
}

SubscriptionGroupModel BillingService::_mergeGroupTranslationsIntoOptions(const SubscriptionGroupModel& group)
{
    // The work is done on a copy because the fetched page is read-only here. The group's own
    // translations stay unchanged, so each option is merged with the same source.
    SubscriptionGroupModel copy = group;
    for (SubscriptionOptionModel& option : copy.options) {
        option.translations = _mergeTranslations(group, option);
    }
    return copy;
}

QCoro::Task<> BillingService::fetchPlans(QString language)
{
    // Calls may overlap, for example after a language change. If request 1 answers after request 2
    // has started, its number no longer matches and its plans are dropped, even if request 2 then
    // fails.
    const int seq = ++plansRequestSeq;
    const QueryMap query{{QStringLiteral("max_results"), 100}, {QStringLiteral("page"), 1}};
    std::function<QCoro::Task<Either<PaginationModel<SubscriptionGroupModel>>>()> request =
        [useCase = m_useCases.fetchGroupedPlans, language, query]() { return useCase->execute(language, query); };
    const auto page = co_await m_requests.handle(std::move(request));
    if (!page || seq != plansRequestSeq) {
        co_return;
    }
    QList<SubscriptionGroupModel> groups;
    groups.reserve(page->items.size());
    for (const SubscriptionGroupModel& group : page->items) {
        groups.append(_mergeGroupTranslationsIntoOptions(group));
    }
    runInAction([&]() { setSubscriptionGroups(std::move(groups)); });
}

QCoro::Task<> BillingService::fetchPaymentOptions(QString language, QueryMap query)
{
    const int seq = ++optionsRequestSeq;
    // The old systems are removed before the wait, so those of an earlier query are not shown
    // while the new ones load.
    runInAction([this]() {
        setLoadingPaymentOptions(true);
        setHasLoadedPaymentOptions(false);
        setPaymentSystems({});
    });
    // An exception is kept until the flags are settled, so that a failed request does not leave
    // the loading flag on.
    std::optional<QList<PaymentSystemModel>> systems;
    std::exception_ptr error;
    try {
        std::function<QCoro::Task<Either<QList<PaymentSystemModel>>>()> request =
            [useCase = m_useCases.fetchPaymentOptions, language, query]() { return useCase->execute(language, query); };
        systems = co_await m_requests.handle(std::move(request));
    } catch (...) {
        error = std::current_exception();
    }
    // Only the newest request may touch the state. An outdated one leaves the loading flag alone,
    // since it belongs to a newer request or was already reset by a clear or a sign-out.
    if (seq == optionsRequestSeq) {
        runInAction([&]() {
            if (systems) {
                setPaymentSystems(std::move(*systems));
            }
            setLoadingPaymentOptions(false);
            // This is set after a failure too, so it means that the request has ended, not that
            // there are systems to show.
            setHasLoadedPaymentOptions(true);
        });
    }
    // The caller of an outdated request still gets its exception.
    if (error) {
        std::rethrow_exception(error);
    }
}

void BillingService::clearPaymentOptions()
{
    // Raising the number makes a request under way outdated, so that it cannot fill the list again
    // after the clear.
    ++optionsRequestSeq;
    runInAction([this]() {
        setLoadingPaymentOptions(false);
        setHasLoadedPaymentOptions(false);
        setPaymentSystems({});
    });
}

QCoro::Task<StateInvoicePayment> BillingService::fetchPaymentStatus(QueryMap query)
{
    std::function<QCoro::Task<Either<PaginationModel<BillingInfoModel>>>()> request =
        [useCase = m_useCases.fetchPaymentStatus, query]() { return useCase->execute(query); };
    const auto page = co_await m_requests.handle(std::move(request));
    // A failed request and an empty page both count as unknown, so a caller cannot tell them
    // apart. Otherwise the first invoice decides, and the query should single out one, as
    // invoiceFilter does by uuid.
    if (!page || page->items.isEmpty()) {
        co_return StateInvoicePayment::unknown;
    }
    co_return page->items.first().state;
}

QCoro::Task<Either<CheckCouponModel>> BillingService::checkCoupon(QString couponCode)
{
    // This bypasses the shared request handler, so a failure reaches the caller inside the Either.
    co_return co_await m_useCases.checkCoupon->execute(couponCode);
}

template <typename T>
QCoro::Task<Either<T>> BillingService::_paymentAttempt(QString operation, BodyMap body,
                                                       PaymentAttempts::Request<T> request)
{
    // The account is read before the wait, so the attempt stays tied to the user who started it
    // even if the account changes meanwhile. The attempts object supplies the key that the request
    // passes on to its use case.
    const qint64 accountId = m_user.currentUser().id;
    co_return co_await m_attempts.execute<T>(accountId, std::move(operation), std::move(body), std::move(request));
}

QCoro::Task<Either<FundBalanceModel>> BillingService::fetchPaymentUrl(BodyMap body)
{
    // The body is used twice: the lambda sends its copy, and the attempts object gets the same
    // content along with the operation name. Both must describe the same payment.
    PaymentAttempts::Request<FundBalanceModel> request = [useCase = m_useCases.fetchPaymentUrl, body](QString key) {
        return useCase->execute(body, std::move(key));
    };
    co_return co_await _paymentAttempt<FundBalanceModel>(QStringLiteral("fund_balance"), body, std::move(request));
}

QCoro::Task<Either<FundBalanceModel>> BillingService::fetchPlanPaymentUrl(BodyMap body)
{
    PaymentAttempts::Request<FundBalanceModel> request = [useCase = m_useCases.fetchPlanPaymentUrl, body](QString key) {
        return useCase->execute(body, std::move(key));
    };
    co_return co_await _paymentAttempt<FundBalanceModel>(QStringLiteral("billing_initiate"), body, std::move(request));
}

QCoro::Task<Either<bool>> BillingService::setNewPlan(qint64 countryId, qint64 planOptionId, qint64 planType)
{
    BodyMap body{{QStringLiteral("plan_type"), planType}, {QStringLiteral("plan_id"), planOptionId}};
    // A country of 0 means none and leaves "add_data" out, while 5 adds {"country_id":5}. This has
    // to come before the lambda below, which copies the body; a later insert would not be sent.
    if (countryId != 0) {
        body.insert(QStringLiteral("add_data"), QJsonObject{{QStringLiteral("country_id"), countryId}});
    }
    PaymentAttempts::Request<bool> request = [useCase = m_useCases.setNewPlan, body](QString key) {
        return useCase->execute(body, std::move(key));
    };
    co_return co_await _paymentAttempt<bool>(QStringLiteral("use_credit"), body, std::move(request));
}

QVariantMap BillingService::userBalanceMap() const
{
    return detail::entityMap(m_userBalance);
}

void BillingService::setInitBilling(bool value)
{
    assign(m_isInitBilling, value, this, &BillingService::isInitBillingChanged);
}

void BillingService::setLoadingBilling(bool value)
{
    assign(m_isLoadingBilling, value, this, &BillingService::isLoadingBillingChanged);
}

void BillingService::setLoadingPaymentOptions(bool value)
{
    assign(m_isLoadingPaymentOptions, value, this, &BillingService::isLoadingPaymentOptionsChanged);
}

void BillingService::setHasLoadedPaymentOptions(bool value)
{
    assign(m_hasLoadedPaymentOptions, value, this, &BillingService::hasLoadedPaymentOptionsChanged);
}

void BillingService::setUserBalance(const UserBalanceModel& balance)
{
    assign(m_userBalance, balance, this, &BillingService::userBalanceChanged);
}

void BillingService::setBillingHistory(QList<BillingInfoModel> items)
{
    // The model is filled from the member because the argument has been moved from by then. When
    // nothing changed, the model is left as it is.
    if (assign(m_billingHistory, std::move(items), this, &BillingService::billingHistoryListChanged)) {
        m_billingHistoryModel->setItems(m_billingHistory);
    }
}

void BillingService::setPaymentSystems(QList<PaymentSystemModel> systems)
{
    if (assign(m_paymentSystems, std::move(systems), this, &BillingService::paymentSystemListChanged)) {
        m_paymentSystemModel->setItems(m_paymentSystems);
    }
}

void BillingService::setSubscriptionGroups(QList<SubscriptionGroupModel> groups)
{
    if (assign(m_subscriptionGroups, std::move(groups), this, &BillingService::subscriptionGroupsChanged)) {
        m_subscriptionGroupsModel->setItems(m_subscriptionGroups);
    }
}

}  // namespace tavix
