/*
 * Drives the billing screens from the process-wide BillingService: top-up, payment links, coupons,
 * plan choice and the VIP country. Changes in the service, the user, the sidebar and the language
 * arrive as signals; the reactions compare a stored key or last value, so a repeated signal
 * without a real change does nothing. Setters write through assign, whose signals lead back into
 * the computed values and the payment-options refresh. Coroutines take a liveness token before
 * suspending and test it before touching members again, because the store may be gone when a reply
 * arrives.
 */
#include "tavix_app/app/billing/billing_store.h"

#include "data/src/repositories/source/remote/query_map_encoder.h"
#include "domain/src/entity/user_plan_model.h"
#include "shared/async/spawn.h"
#include "shared/errors/describe_error.h"
#include "shared/json/json_reader.h"
#include "shared/log/log.h"
#include "shared/state/action_scope.h"
#include "shared/state/on_scope_end.h"
#include "shared/utils/formatters.h"
#include "tavix_app/app/billing/billing_service.h"
#include "tavix_app/app/error_handling/parser_backend_errors.h"
#include "tavix_app/app/logic/frame_scheduler.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/l10n/app_localizations.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavix {

namespace {

using TextOf = QString (AppLocalizations::*)() const;

// Calls the text getter through a member pointer, so callers name a text without checking whether
// texts are loaded. Without loaded texts the result is an empty string.
QString localized(TextOf text)
{
    const AppLocalizations* texts = AppLocalizations::of();
    return texts != nullptr ? (texts->*text)() : QString();
}

// Compares whole option values, not just names, so an option whose data changed in a reload no
// longer counts as part of the system.
bool hasOption(const PaymentSystemModel& system, const PaymentOptionModel& option)
{
    return system.options.contains(option);
}

// A system without options yields the empty option, which lets callers select a system without
// checking its list first.
PaymentOptionModel firstOption(const PaymentSystemModel& system)
{
    return system.options.isEmpty() ? PaymentOptionModel::empty() : system.options.first();
}

// Both conditions must hold: state 1 with type 3 counts, while state 1 with type 1 or state 0 with
// type 2 does not.
bool isActivePro(const UserPlanModel& plan)
{
    return plan.state == 1 && (plan.type == 2 || plan.type == 3);
}

}  // namespace

// T is deduced from the field and from the value, so both must have exactly the same type. That is
// why callers write qint64(0), 0.0 or a typed empty optional instead of a plain 0 or nullopt. The
// signal is passed as a member pointer and emitted from the callback given to setState.
template <typename T>
void BillingStore::assign(T& field, T value, void (BillingStore::*signal)())
{
    setState(field, std::move(value), [this, signal]() { emit(this->*signal)(); });
}

// The order matters. The service's state is copied before the store's own signals are connected,
// so the first copy schedules no options refresh. Each stored key or last value is the baseline
// that the matching reaction compares with later.
BillingStore::BillingStore(Collaborators c, QObject* parent)
    : BillingLists(parent),
      m_billing(*c.billing),
      m_main(*c.main),
      m_user(*c.user),
      m_locale(*c.locale),
      m_navigation(*c.navigation),
      m_timers(*c.timers),
      m_frames(*c.frames),
      m_subscriptionGroupsModel(new EntityListModel(std::type_identity<SubscriptionGroupModel>(), this))
{
    // 1. The service's flags and balance, copied at once and on every change.
    for (auto signal : {&BillingService::isInitBillingChanged, &BillingService::isLoadingBillingChanged,
                        &BillingService::isLoadingPaymentOptionsChanged,
                        &BillingService::hasLoadedPaymentOptionsChanged, &BillingService::userBalanceChanged}) {
        // These connections come before the one to reactToInit. Qt calls slots in connection
        // order, so the mirrored flags are already current when that reaction runs.
        connect(&m_billing, signal, this, &BillingStore::mirrorService);
    }
    // The history is not copied into the store; billingHistoryList() reads it from the service, so
    // forwarding the signal is enough.
    connect(&m_billing, &BillingService::billingHistoryListChanged, this, &BillingLists::billingHistoryListChanged);
    mirrorService();

    // 2. The texts of the service's plan options.
    connect(&m_billing, &BillingService::subscriptionGroupsChanged, this, &BillingStore::reactToGroupTexts);
    // 3. A completed init selects the first payment system.
    m_lastInit = m_billing.isInitBilling();
    connect(&m_billing, &BillingService::isInitBillingChanged, this, &BillingStore::reactToInit);
    // 4. The active plan, the account's plans and the option ids.
    connect(&m_billing, &BillingService::subscriptionGroupsChanged, this, &BillingStore::reactToPlans);
    connect(&m_user, &UserService::activeUserPlanChanged, this, &BillingStore::reactToPlans);
    connect(&m_user, &UserService::currentUserChanged, this, &BillingStore::reactToPlans);
    // 5. The open sidebar item.
    m_lastSidebar = m_main.navigationOpenBlock();
    connect(&m_main, &MainService::navigationChanged, this, &BillingStore::reactToSidebar);
    // 6. The payment-options key, re-read after a pause.
    m_optionsKey = paymentOptionsKey();
    // These signals cover the values that paymentOptionsKey() reads from the store; the language,
    // its remaining input, is connected separately below.
    for (auto signal : {&BillingStore::selectedPlanIdChanged, &BillingStore::refillAmountChanged,
                        &BillingStore::couponCheckChanged, &BillingStore::userBalanceChanged,
                        &BillingStore::refillRefreshCounterChanged}) {
        connect(this, signal, this, &BillingStore::reactToOptionsKey);
    }
    connect(&m_locale, &LocaleService::languageCodeChanged, this, &BillingStore::reactToOptionsKey);
    // 7. The interface language.
    m_languageKey = m_locale.languageCode();
    connect(&m_locale, &LocaleService::languageCodeChanged, this, &BillingStore::reactToLanguage);

    // Computed values.
    auto couponChanged = [this]() {
        // The result depends on the coupon text and on the coupon check, so both signals lead
        // here. The last result is kept so that typing a second character does not announce the
        // same answer again.
        if (shouldApplyCoupon() != m_shouldApplyCoupon) {
            m_shouldApplyCoupon = shouldApplyCoupon();
            emit shouldApplyCouponChanged();
        }
    };
    connect(this, &BillingStore::couponTextChanged, this, couponChanged);
    connect(this, &BillingStore::couponCheckChanged, this, couponChanged);
    // Connected after reactToPlans, so on a change of the active plan the groups have been rebuilt
    // before the main plan id is looked up in them.
    connect(&m_user, &UserService::activeUserPlanChanged, this, &BillingStore::setMainPlanIdIfChanged);
    connect(this, &BillingLists::subscriptionGroupsChanged, this, &BillingStore::setMainPlanIdIfChanged);

    // Reactions 2 and 4 also run once now (one update serves both).
    m_groupTextsKey = groupTextsKey();
    // Both keys are stored before the one shared update, so a later signal with unchanged data
    // does not repeat it. The main plan id comes last because it is searched in the groups which
    // that update fills.
    m_plansKey = plansKey();
    _updateSubscriptionGroups();
    m_currentMainPlanId = currentMainPlanId();
}

BillingStore::~BillingStore() = default;

// --- reactions

void BillingStore::mirrorService()
{
    runInAction([this]() {
        assign(m_isInitBilling, m_billing.isInitBilling(), &BillingStore::isInitBillingChanged);
        assign(m_isLoadingBilling, m_billing.isLoadingBilling(), &BillingStore::isLoadingBillingChanged);
        assign(m_isLoadingPaymentOptions, m_billing.isLoadingPaymentOptions(),
               &BillingStore::isLoadingPaymentOptionsChanged);
        assign(m_hasLoadedPaymentOptions, m_billing.hasLoadedPaymentOptions(),
               &BillingStore::hasLoadedPaymentOptionsChanged);
        assign(m_userBalance, m_billing.userBalance(), &BillingStore::userBalanceChanged);
    });
}

// Builds one "id:hash" part per plan option, for instance "7:…|8:…". A changed translation alters
// the hash and an added or removed option alters the parts, so either one triggers a rebuild of
// the groups.
QString BillingStore::groupTextsKey() const
{
    QStringList parts;
    for (const SubscriptionGroupModel& group : m_billing.subscriptionGroups()) {
        for (const SubscriptionOptionModel& option : group.options) {
            QStringList texts;
            for (const TranslationModel& translation : option.translations) {
                texts << translation.toString();
            }
            // The separator keeps neighbouring texts apart before hashing: "ab" and "c" would
            // otherwise join to the same string as "a" and "bc".
            parts << QString::number(option.id) + QLatin1Char(':')
                         + QString::number(qHash(texts.join(QChar(0x1f))));
        }
    }
    return parts.join(QLatin1Char('|'));
}

// Joins what decides the filtering, order and selection of the groups. With newId 0, id 12 and
// type 2, one account plan of type 2 and state 1, and options 12 and 15, the key is
// "12|2|2|1|12|15". Prices and texts are not part of it.
QString BillingStore::plansKey() const
{
    const UserPlanModel& plan = m_user.activeUserPlan();
    const SubDurationModel& details = plan.activePlanDetails;
    QStringList parts{QString::number(details.newId != 0 ? details.newId : details.id), QString::number(plan.type)};
    if (const auto& plans = m_user.currentUser().activePlans) {
        for (const UserPlanModel& each : *plans) {
            parts << QString::number(each.type) << QString::number(each.state);
        }
    }
    for (const SubscriptionGroupModel& group : m_billing.subscriptionGroups()) {
        for (const SubscriptionOptionModel& option : group.options) {
            parts << QString::number(option.id);
        }
    }
    return parts.join(QLatin1Char('|'));
}

// Shares the subscriptionGroupsChanged signal with reactToPlans; each compares its own key, so a
// reply that changes just the translations rebuilds the groups here and not there.
void BillingStore::reactToGroupTexts()
{
    QString key = groupTextsKey();
    if (key != m_groupTextsKey) {
        m_groupTextsKey = std::move(key);
        _updateSubscriptionGroups();
    }
}

void BillingStore::reactToPlans()
{
    QString key = plansKey();
    if (key != m_plansKey) {
        m_plansKey = std::move(key);
        _updateSubscriptionGroups();
    }
}

// Acts on the change from false to true. When the flag falls back to false, the last value is
// merely remembered, so the next completed init selects the first system again.
void BillingStore::reactToInit()
{
    const bool init = m_billing.isInitBilling();
    if (init == m_lastInit) {
        return;
    }
    m_lastInit = init;
    if (init && !m_billing.paymentSystemList().isEmpty()) {
        selectPaymentSystem(m_billing.paymentSystemList().first());
    }
}

// Entering the settings item forgets the VIP country and, through setVipCountry, the mark for a
// missing one. Signals that leave the open item unchanged are ignored, so a country chosen while
// settings stay open is kept.
void BillingStore::reactToSidebar()
{
    const int open = m_main.navigationOpenBlock();
    if (open == m_lastSidebar) {
        return;
    }
    m_lastSidebar = open;
    if (open == SidebarItems::settings) {
        setVipCountry(emptyCountry());
    }
}

// The first change starts the pause and later changes do not extend it. The key is built when the
// timer fires, so several quick edits lead to at most one request, and an amount changed from 10
// to 11 and back to 10 leads to none.
void BillingStore::reactToOptionsKey()
{
    if (m_optionsDelay.isActive()) {
        return;  // the pending read sees this change too
    }
    m_optionsDelay = m_timers.singleShot(optionsRefreshDelay, [this]() {
        QString key = paymentOptionsKey();
        if (key != m_optionsKey) {
            // The new key is stored before the request starts, so a change that arrives during the
            // request is compared with what was asked last.
            m_optionsKey = std::move(key);
            spawn(_refreshPaymentOptions(), logName);
        }
    });
}

// Plans carry translated texts and are loaded again for the new language. Before init has finished
// nothing is fetched here; init() compares the language itself once its request is done.
void BillingStore::reactToLanguage()
{
    const QString code = m_locale.languageCode();
    if (code == m_languageKey) {
        return;
    }
    m_languageKey = code;
    if (!code.isEmpty() && m_isInitBilling) {
        spawn(m_billing.fetchPlans(code.toLower()), logName);
    }
}

// Runs after either the active plan or the shown groups changed, since the id is derived from
// both.
void BillingStore::setMainPlanIdIfChanged()
{
    assign(m_currentMainPlanId, currentMainPlanId(), &BillingStore::currentMainPlanIdChanged);
}

// --- state and payment options

QString BillingStore::_currentLanguage() const
{
    const QString code = m_locale.languageCode().toLower();
    return code.isEmpty() ? QStringLiteral("en") : code;
}

// The language can change while the request runs, and reactToLanguage stays idle until billing is
// initialised. If init began with "en" and the interface is "de" by the end, the plans are fetched
// once more in "de".
QCoro::Task<> BillingStore::init()
{
    const QString language = _currentLanguage();
    const LivenessToken alive = m_alive.token();
    co_await m_billing.init(language);
    if (!alive) {
        co_return;
    }
    const QString now = _currentLanguage();
    if (now != language) {
        co_await m_billing.fetchPlans(now);
    }
}

// The text is taken by value because the coroutine outlives the call that started it. The caller
// must also have stored the same text through setSearchText: after the pause the two are compared,
// and a mismatch means that newer typing has replaced this search.
QCoro::Task<> BillingStore::handleBillingHistorySearch(QString text)
{
    assign(m_isSearchingHistory, true, &BillingStore::isSearchingHistoryChanged);
    const LivenessToken alive = m_alive.token();
    co_await m_timers.sleep(searchDelay);
    // Returning here leaves the searching flag on, because the search for the newer text is still
    // waiting and switches it off when it ends.
    if (!alive || text != m_searchText) {
        co_return;  // a newer text ends the search
    }
    const OnScopeEnd done(alive, [this]() {
        assign(m_isSearchingHistory, false, &BillingStore::isSearchingHistoryChanged);
    });
    co_await m_billing.fetchBillingInfo(text);
}

// The new balance is not returned; it reaches the store through the service's userBalanceChanged
// signal and mirrorService.
QCoro::Task<> BillingStore::refreshUserBalance()
{
    co_await m_billing.fetchUserBalance();
}

std::optional<double> BillingStore::parseAmount(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString normalized = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    if (!decimal.match(normalized).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    // A very long run of digits passes the pattern but can exceed the range of a double, so the
    // result is checked again.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString BillingStore::amountText(double value)
{
    return QueryMapEncoder::realText(value);
}

// Unreadable text counts as amount 0 and is marked invalid, as is a number below the minimum. A
// number equal to the minimum is valid.
void BillingStore::validateAmountOfRefill(const QString& text)
{
    const std::optional<double> parsed = parseAmount(text);
    const double value = parsed.value_or(0.0);
    // The loaded payment options belong to the previous amount, so they are dropped at once
    // instead of staying selectable until the delayed refresh has run.
    if (value != m_refillAmount) {
        m_billing.clearPaymentOptions();
    }
    runInAction([&]() {
        assign(m_refillAmount, value, &BillingStore::refillAmountChanged);
        assign(m_isRefillAmountInvalid, !parsed || value < minimumRefillAmount,
               &BillingStore::isRefillAmountInvalidChanged);
    });
}

// Sets the system and its option in one action, since an option has a meaning only together with
// the system that offers it.
void BillingStore::setSelection(const PaymentSystemModel& system, const PaymentOptionModel& option)
{
    runInAction([&]() {
        assign(m_selectedPaymentSystem, system, &BillingStore::selectedPaymentSystemChanged);
        assign(m_selectedPaymentOption, option, &BillingStore::selectedPaymentOptionChanged);
    });
}

void BillingStore::selectPaymentSystem(const PaymentSystemModel& system)
{
    setSelection(system, firstOption(system));
}

void BillingStore::selectPaymentOption(const PaymentOptionModel& option)
{
    assign(m_selectedPaymentOption, option, &BillingStore::selectedPaymentOptionChanged);
}

// Selecting the already selected system keeps its chosen option as long as the system still offers
// it; otherwise the first option is taken. The same call opens or closes the entry: with "A"
// expanded, choosing "A" collapses it and choosing "B" expands "B" instead.
void BillingStore::selectPaymentSystemAndToggle(const PaymentSystemModel& system)
{
    runInAction([&]() {
        const bool keep = m_selectedPaymentSystem.name == system.name && hasOption(system, m_selectedPaymentOption);
        assign(m_selectedPaymentSystem, system, &BillingStore::selectedPaymentSystemChanged);
        if (!keep) {
            assign(m_selectedPaymentOption, firstOption(system), &BillingStore::selectedPaymentOptionChanged);
        }
        assign(m_expandedPaymentSystemName, m_expandedPaymentSystemName == system.name ? QString() : system.name,
               &BillingStore::expandedPaymentSystemNameChanged);
    });
}

void BillingStore::updateIsLoadingRefill(bool value)
{
    assign(m_isLoadingRefill, value, &BillingStore::isLoadingRefillChanged);
}

// An empty result means that no request should be made. Otherwise an applied coupon comes first
// and asks by discounted amount, even for a plan; without a coupon a plan is asked for by its id
// alone, and a plain top-up by amount and currency.
QueryMap BillingStore::_paymentOptionsQueryParameters() const
{
    const double amount = m_refillAmount;
    if (amount < minimumRefillAmount) {
        return {};
    }
    const QString currency = m_userBalance.currency.isEmpty() ? QStringLiteral("EUR") : m_userBalance.currency;
    if (m_couponCheck.canApply) {
        bool ok = false;
        const double parsed = calculationResultAmount(int(m_couponCheck.discount), amount).toDouble(&ok);
        // The discounted amount comes back as text. If it cannot be read as a finite number, the
        // full amount is sent instead.
        const double discounted = ok && std::isfinite(parsed) ? parsed : amount;
        return {{QStringLiteral("amount"), amountText(discounted)}, {QStringLiteral("currency"), currency}};
    }
    if (m_selectedPlanId == 0) {
        return {{QStringLiteral("amount"), amountText(amount)}, {QStringLiteral("currency"), currency}};
    }
    return {{QStringLiteral("plan_id"), m_selectedPlanId}};
}

// Lists the inputs of the options request. No plan, amount 21, no coupon with discount 0, EUR,
// "en" and counter 1 give "0|21.0|false|0|EUR|en|1". The counter has no influence on the query;
// raising it forces a reload when the other inputs are unchanged.
QString BillingStore::paymentOptionsKey() const
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringList{QString::number(m_selectedPlanId),
                       amountText(m_refillAmount),
                       flag(m_couponCheck.canApply),
                       QString::number(m_couponCheck.discount),
                       m_userBalance.currency,
                       m_locale.languageCode(),
                       QString::number(m_refillRefreshCounter)}
        .join(QLatin1Char('|'));
}

// Loads the options for the current inputs and then restores the selection by name, because the
// reply brings new model objects. If the earlier system is missing, the first one is taken; if the
// earlier option is missing, the system's first option is taken.
QCoro::Task<> BillingStore::_refreshPaymentOptions()
{
    const QueryMap query = _paymentOptionsQueryParameters();
    if (query.isEmpty()) {
        // Raising the number makes a request still in flight stale, so its reply cannot bring back
        // a selection for an amount that is no longer valid.
        ++optionsRequestSeq;
        m_billing.clearPaymentOptions();
        setSelection(emptyPaymentSystem(), emptyPaymentOption());
        co_return;
    }
    const QString systemName = m_selectedPaymentSystem.name;
    const QString optionName = m_selectedPaymentOption.name;
    const QString optionCurrency = m_selectedPaymentOption.currency;
    const int seq = ++optionsRequestSeq;
    const LivenessToken alive = m_alive.token();
    co_await m_billing.fetchPaymentOptions(m_locale.languageCode().toLower(), query);
    // Of several overlapping refreshes, just the latest may touch the selection; the earlier ones
    // end here.
    if (!alive || seq != optionsRequestSeq) {
        co_return;
    }
    const QList<PaymentSystemModel>& systems = m_billing.paymentSystemList();
    if (systems.isEmpty()) {
        setSelection(emptyPaymentSystem(), emptyPaymentOption());
        co_return;
    }
    const auto sameSystem = std::find_if(systems.begin(), systems.end(),
                                         [&](const PaymentSystemModel& s) { return s.name == systemName; });
    const PaymentSystemModel system = sameSystem != systems.end() ? *sameSystem : systems.first();
    PaymentOptionModel option = firstOption(system);
    for (const PaymentOptionModel& candidate : system.options) {
        // Name and currency must both match, since one name may be offered in several currencies.
        if (candidate.name == optionName && candidate.currency == optionCurrency) {
            option = candidate;
            break;
        }
    }
    setSelection(system, option);
}

// --- top-up and payment link

void BillingStore::openReplenish(double amount, const SubscriptionOptionModel& selectedSubscription)
{
    // Must run before the values are filled in, as it resets them. It leaves the remembered plan
    // purchase alone, which is still read below.
    _clearRefillParameters();
    SubscriptionOptionModel option = selectedSubscription;
    if (option.id == 0) {
        option = m_pendingPlanOption.value_or(emptyPlanOption());
    }
    const std::optional<SubscriptionGroupModel> group = m_pendingPlanGroup;
    const double value = option.id != 0 ? option.totalPrice : amount;
    if (value != 0) {
        runInAction([&]() {
            assign(m_refillAmountText, amountText(value), &BillingStore::refillAmountTextChanged);
            assign(m_refillAmount, value, &BillingStore::refillAmountChanged);
            assign(m_selectedPlanId, option.id, &BillingStore::selectedPlanIdChanged);
            m_pendingPlanType = option.type;
            // The country counts only if the remembered group is a VIP group; 0 tells
            // fetchPaymentUrl to leave it out.
            m_pendingCountryId = group && group->isVip ? m_selectedVipCountry.id : 0;
            // Opening the screen twice for the same plan would otherwise give an unchanged key,
            // and the options emptied above would not be loaded again.
            assign(m_refillRefreshCounter, m_refillRefreshCounter + 1, &BillingStore::refillRefreshCounterChanged);
        });
    }
    // The plan now lives in the refill fields, so the remembered copy and any earlier invoice are
    // forgotten before the screen opens.
    _clearPendingPlanPurchase();
    const QVariantMap extra{{QStringLiteral("isBack"), true},
                            {QStringLiteral("amount"), amount},
                            {QStringLiteral("selectedSubscription"), QVariant::fromValue(option)}};
    // The callback may run after the store has been destroyed, so it holds a QPointer, which turns
    // null by itself, and not a bare pointer.
    m_navigation.push(QStringLiteral("/select_payment_system"), extra, [store = QPointer<BillingStore>(this)]() {
        if (store) {
            store->_clearRefillParameters();
        }
    });
}

// Returns the payment form to its initial state, including the coupon, the result and the balance
// shortfall. The pending invoice id and the remembered plan purchase are not touched;
// _clearPendingPlanPurchase handles those.
void BillingStore::_clearRefillParameters()
{
    m_billing.clearPaymentOptions();
    runInAction([this]() {
        assign(m_refillAmountText, QString(), &BillingStore::refillAmountTextChanged);
        assign(m_refillAmount, 0.0, &BillingStore::refillAmountChanged);
        assign(m_selectedPlanId, qint64(0), &BillingStore::selectedPlanIdChanged);
        m_pendingPlanType = 0;
        m_pendingCountryId = 0;
        assign(m_isRefillAmountInvalid, false, &BillingStore::isRefillAmountInvalidChanged);
        assign(m_couponText, QString(), &BillingStore::couponTextChanged);
        assign(m_isLoadingRefill, false, &BillingStore::isLoadingRefillChanged);
        const QList<PaymentSystemModel>& systems = m_billing.paymentSystemList();
        const PaymentSystemModel system = systems.isEmpty() ? emptyPaymentSystem() : systems.first();
        assign(m_selectedPaymentSystem, system, &BillingStore::selectedPaymentSystemChanged);
        assign(m_selectedPaymentOption, firstOption(system), &BillingStore::selectedPaymentOptionChanged);
        assign(m_expandedPaymentSystemName, QString(), &BillingStore::expandedPaymentSystemNameChanged);
        assign(m_appliedCouponCode, QString(), &BillingStore::appliedCouponCodeChanged);
        assign(m_couponCheck, CheckCouponModel::empty(), &BillingStore::couponCheckChanged);
        assign(m_isCheckingPayment, false, &BillingStore::isCheckingPaymentChanged);
        assign(m_paymentResult, std::optional<StateInvoicePayment>(), &BillingStore::paymentResultChanged);
        assign(m_fewBalanceAmount, 0.0, &BillingStore::fewBalanceAmountChanged);
    });
}

void BillingStore::_clearPendingPlanPurchase()
{
    m_pendingPlanOption.reset();
    m_pendingPlanGroup.reset();
    m_pendingInvoiceUuid.clear();
}

// Handles the pay button. With a coupon waiting to be applied, the press checks that coupon and
// pays nothing. Otherwise it validates the text, reloads the options, confirms that the selected
// one is still offered and then requests the payment link.
QCoro::Task<> BillingStore::processRefill()
{
    if (shouldApplyCoupon()) {
        co_await checkCoupon();
        co_return;
    }
    validateAmountOfRefill(m_refillAmountText);
    if (m_isRefillAmountInvalid) {
        co_return;
    }
    const LivenessToken alive = m_alive.token();
    {
        // The inner block ends the loading state before the message below can appear;
        // fetchPaymentUrl switches it on again for its own request.
        updateIsLoadingRefill(true);
        const OnScopeEnd loading(m_alive.token(), [this]() { updateIsLoadingRefill(false); });
        co_await _refreshPaymentOptions();
    }
    if (!alive) {
        co_return;
    }
    if (m_billing.paymentSystemList().isEmpty() || !hasOption(m_selectedPaymentSystem, m_selectedPaymentOption)) {
        m_navigation.showSnackBar(localized(&AppLocalizations::paymentMethodRequired));
        co_return;
    }
    co_await fetchPaymentUrl();
}

// Takes the token before sleeping and touches no member afterwards, so it can finish even if the
// store is gone. The caller must test the returned token first, before using any member.
QCoro::Task<LivenessToken> BillingStore::_pauseBeforeRequest()
{
    LivenessToken alive = m_alive.token();
    co_await m_timers.sleep(requestPause);
    co_return alive;
}

// Runs the three requests one after another. A thrown error passes on to the caller and skips the
// remaining ones.
QCoro::Task<> BillingStore::_reloadPlanAndBalance()
{
    const LivenessToken alive = m_alive.token();
    co_await m_user.fetchActivePlan();
    if (!alive) {
        co_return;
    }
    co_await m_user.fetchTrafficQuota();
    if (!alive) {
        co_return;
    }
    co_await m_billing.fetchUserBalance();
}

// Tells three outcomes apart. A failed request shows an error and keeps the typed code for another
// try; a rejected coupon shows a message and clears the field; an accepted one is stored with its
// code and clears the field too.
QCoro::Task<> BillingStore::checkCoupon()
{
    updateIsLoadingRefill(true);
    const OnScopeEnd loading(m_alive.token(), [this]() { updateIsLoadingRefill(false); });
    const LivenessToken alive = co_await _pauseBeforeRequest();
    if (!alive) {
        co_return;
    }
    // The code is copied because the field can be edited while the request runs; the code stored
    // as applied must be the one that was checked.
    const QString code = m_couponText;
    const Either<CheckCouponModel> result = co_await m_billing.checkCoupon(code);
    if (!alive) {
        co_return;
    }
    if (!result.has_value()) {
        _showRemoteError(result.error(), localized(&AppLocalizations::errorCheckCoupon));
        co_return;
    }
    if (result->canApply) {
        // The options on screen were loaded for the full price. Storing the check below changes
        // the payment-options key, which leads to a reload for the discounted amount.
        m_billing.clearPaymentOptions();
    } else {
        m_navigation.showSnackBar(localized(&AppLocalizations::invalidCoupon));
    }
    runInAction([&]() {
        if (result->canApply) {
            assign(m_appliedCouponCode, code, &BillingStore::appliedCouponCodeChanged);
            assign(m_couponCheck, *result, &BillingStore::couponCheckChanged);
        }
        assign(m_couponText, QString(), &BillingStore::couponTextChanged);
    });
}

// Requests the payment link with one of two bodies: a plan type other than 0 means buying a plan,
// otherwise the balance is topped up by the entered amount. The plan body carries the plan id and
// no amount, since it names what is bought.
QCoro::Task<> BillingStore::fetchPaymentUrl()
{
    updateIsLoadingRefill(true);
    const OnScopeEnd loading(m_alive.token(), [this]() { updateIsLoadingRefill(false); });
    const LivenessToken alive = co_await _pauseBeforeRequest();
    if (!alive) {
        co_return;
    }
    // System and option are copied after the pause and before the request, so the body is built
    // from one consistent pair.
    const PaymentSystemModel system = m_selectedPaymentSystem;
    const PaymentOptionModel option = m_selectedPaymentOption;
    // For this one system the method is the option's currency, provided it has one; for the others
    // it is the option's name.
    const QString method = system.name == QLatin1String("cryptomus") && !option.currency.isEmpty() ? option.currency
                                                                                                   : option.name;
    BodyMap body;
    // A starting value is needed because the result is assigned in one of two branches; both
    // replace it.
    Either<FundBalanceModel> result = failure(RemoteException());
    if (m_pendingPlanType != 0) {
        body.insert(QStringLiteral("plan_type"), m_pendingPlanType);
        body.insert(QStringLiteral("plan_id"), m_selectedPlanId);
        body.insert(QStringLiteral("pay_method"), system.name);
        body.insert(QStringLiteral("payment_system"), method);
        body.insert(QStringLiteral("to_currency"), method);
        if (!m_appliedCouponCode.isEmpty()) {
            body.insert(QStringLiteral("coupon_code"), m_appliedCouponCode);
        }
        if (m_pendingCountryId != 0) {
            body.insert(QStringLiteral("add_data"), QJsonObject{{QStringLiteral("country_id"), m_pendingCountryId}});
        }
        body.insert(QStringLiteral("platform"), QStringLiteral("windows"));
        result = co_await m_billing.fetchPlanPaymentUrl(body);
    } else {
        body.insert(QStringLiteral("amount"), m_refillAmount);
        body.insert(QStringLiteral("pay_method"), system.name);
        body.insert(QStringLiteral("payment_system"), method);
        body.insert(QStringLiteral("to_currency"), method);
        // Joins system and method with a bar: system "card" with method "visa" gives "card|visa".
        body.insert(QStringLiteral("selected_option"), system.name + QLatin1Char('|') + method);
        body.insert(QStringLiteral("pay_from_balance"), false);
        if (!m_appliedCouponCode.isEmpty()) {
            body.insert(QStringLiteral("coupon_code"), m_appliedCouponCode);
        }
        body.insert(QStringLiteral("platform"), QStringLiteral("windows"));
        body.insert(QStringLiteral("currency"), QStringLiteral("EUR"));
        body.insert(QStringLiteral("user_terms"), true);
        body.insert(QStringLiteral("privacy_policy"), true);
        result = co_await m_billing.fetchPaymentUrl(body);
    }
    if (!alive) {
        co_return;
    }
    if (result.has_value()) {
        // Started without waiting, so this coroutine ends and the loading state goes while the
        // page is still being opened.
        spawn(openPaymentUrl(*result), logName);
    } else {
        _showRemoteError(result.error(), localized(&AppLocalizations::paymentLinkCreationFailed));
    }
}

// The invoice id is stored before the page opens, so a check that runs in the meantime already
// finds it. If the page cannot be opened, the id is dropped and a message is shown; otherwise the
// waiting state begins.
QCoro::Task<> BillingStore::openPaymentUrl(FundBalanceModel model)
{
    m_pendingInvoiceUuid = model.invoiceUUID;
    const LivenessToken alive = m_alive.token();
    const bool opened = co_await m_main.openExternalUrl(model.action);
    if (!alive) {
        co_return;
    }
    if (opened) {
        assign(m_isCheckingPayment, true, &BillingStore::isCheckingPaymentChanged);
        co_return;
    }
    m_pendingInvoiceUuid.clear();
    m_navigation.showSnackBar(localized(&AppLocalizations::paymentPageOpenFailed));
}

// A separate flag guards against a second check running at the same time. The visible checking
// flag cannot serve for that, because openPaymentUrl has already raised it before the first check
// starts.
QCoro::Task<> BillingStore::checkPendingExternalPayment()
{
    // Signed out, the invoice belongs to nobody who could be shown its outcome.
    if (m_pendingInvoiceUuid.isEmpty() || m_isCheckingPendingPayment || !m_user.isAuth()) {
        co_return;
    }
    m_isCheckingPendingPayment = true;
    assign(m_isCheckingPayment, true, &BillingStore::isCheckingPaymentChanged);
    const OnScopeEnd done(m_alive.token(), [this]() {
        m_isCheckingPendingPayment = false;
        assign(m_isCheckingPayment, false, &BillingStore::isCheckingPaymentChanged);
    });
    co_await fetchPaymentStatus(m_pendingInvoiceUuid);
}

// Asks for the state of one invoice and publishes it. The id is passed by value, because the
// member it is usually copied from can change while the request runs.
QCoro::Task<> BillingStore::fetchPaymentStatus(QString uuid)
{
    const LivenessToken alive = m_alive.token();
    QueryMap query;
    query.insert(QStringLiteral("where"), BillingService::invoiceFilter(uuid));
    const StateInvoicePayment state = co_await m_billing.fetchPaymentStatus(std::move(query));
    if (!alive) {
        co_return;
    }
    // For a plan, the new plan and balance are loaded before the result is shown, so the result
    // does not appear beside old data.
    if (state == StateInvoicePayment::paid && m_pendingPlanType != 0) {
        co_await _reloadPlanAndBalance();
        if (!alive) {
            co_return;
        }
    }
    // This must come before the result is published: the reset also clears the payment result and
    // would wipe out the state set below.
    if (state == StateInvoicePayment::closed || state == StateInvoicePayment::unknown) {
        _clearRefillParameters();
    }
    assign(m_isCheckingPayment, false, &BillingStore::isCheckingPaymentChanged);
    updateResultPayment(state);
    // A settled invoice is shown once; pending ones and failed checks are asked again next time.
    if ((state == StateInvoicePayment::paid || state == StateInvoicePayment::closed) && m_pendingInvoiceUuid == uuid) {
        m_pendingInvoiceUuid.clear();
    }
}

void BillingStore::updateResultPayment(std::optional<StateInvoicePayment> state)
{
    assign(m_paymentResult, state, &BillingStore::paymentResultChanged);
}

// Leaves the payment result for the home screen after loading the billing data again, which also
// brings the new balance after a top-up.
QCoro::Task<> BillingStore::openHomeScreen()
{
    // Both facts are read before the request, since the form can be reset while it runs and would
    // then say neither plan nor VIP.
    const bool plan = m_pendingPlanType != 0;
    const bool vip = m_pendingCountryId != 0;
    const LivenessToken alive = m_alive.token();
    co_await m_billing.init(_currentLanguage());
    if (!alive) {
        co_return;
    }
    updateResultPayment(std::nullopt);
    m_main.setNavigationBlock(SidebarItems::home, 0);
    m_navigation.go(QStringLiteral("/home"), QVariantMap{{QStringLiteral("isNotBackground"), true}});
    if (plan) {
        // The message waits one frame after the navigation call. The store may be destroyed in
        // between, hence the QPointer.
        m_frames.afterNextFrame([store = QPointer<BillingStore>(this), vip]() {
            if (store) {
                store->_showPlanPurchaseSuccessSnackBar(vip);
            }
        });
    }
}

// The parser may return no message at all, in which case nothing is shown; the fallback text is
// handed to the parser and not used here.
void BillingStore::_showRemoteError(const RemoteException& exception, const QString& fallback)
{
    const AppLocalizations* texts = AppLocalizations::of();
    if (texts == nullptr) {
        return;
    }
    if (const std::optional<QString> message = ParserBackendErrors::parserRemoteError(exception, *texts, fallback)) {
        m_navigation.showSnackBar(*message);
    }
}

void BillingStore::_showPlanPurchaseSuccessSnackBar(bool vip)
{
    if (m_navigation.router() == nullptr) {
        return;
    }
    const QString text =
        localized(vip ? &AppLocalizations::successBuyVipServer : &AppLocalizations::successChangePlan);
    m_navigation.showSnackBar(text, successSnackBarSeconds, true, SnackBarType::success);
}

// --- plan groups, purchase and VIP country

ServerType::Value BillingStore::_subscriptionServerType(const SubscriptionGroupModel& group)
{
    const QString family = group.family.trimmed().toLower();
    if (family == QLatin1String("free")) {
        return ServerType::free;
    }
    if (group.isVip || family == QLatin1String("vip")) {
        return ServerType::vip;
    }
    return ServerType::premium;
}

// Takes the price of the primary option, or of the first one if the primary id is not found. A
// group without options gets infinity, which sorts it behind the priced groups.
double BillingStore::_defaultSubscriptionOptionPrice(const SubscriptionGroupModel& group)
{
    for (const SubscriptionOptionModel& option : group.options) {
        if (option.id == group.primaryOptionId) {
            return option.price;
        }
    }
    return group.options.isEmpty() ? std::numeric_limits<double>::infinity() : group.options.first().price;
}

// Looks at the active plan and at the account's list of plans, because either may hold the
// qualifying one. A missing list counts as no further plans.
bool BillingStore::_hasActiveProPlan() const
{
    if (isActivePro(m_user.activeUserPlan())) {
        return true;
    }
    const auto& plans = m_user.currentUser().activePlans;
    return plans && std::any_of(plans->begin(), plans->end(), isActivePro);
}

// Takes the groups as a parameter because sorting and selection need the id for a new list before
// it has replaced m_subscriptionGroups.
qint64 BillingStore::_currentMainPlanId(const QList<SubscriptionGroupModel>& groups) const
{
    return UserPlanModelX::mainPlanId(m_user.activeUserPlan(), groups);
}

qint64 BillingStore::currentMainPlanId() const
{
    return _currentMainPlanId(m_subscriptionGroups);
}

// Sorts by three rules: the group holding the current plan first, then free groups, then by
// ascending default price. With the current plan in the group at 9, a free group and groups at 5
// and 3, the order is 9, free, 3, 5. The stable sort keeps the service's order on ties.
QList<SubscriptionGroupModel> BillingStore::_sortSubscriptionGroups(const QList<SubscriptionGroupModel>& groups) const
{
    const qint64 current = _currentMainPlanId(groups);
    const auto holdsCurrent = [current](const SubscriptionGroupModel& group) {
        // An id of 0 stands for no current plan, so it must not match an option that happens to
        // have the id 0.
        return current != 0 && std::any_of(group.options.begin(), group.options.end(),
                                           [current](const SubscriptionOptionModel& o) { return o.id == current; });
    };
    QList<SubscriptionGroupModel> sorted = groups;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const SubscriptionGroupModel& a, const SubscriptionGroupModel& b) {
        const bool holdsA = holdsCurrent(a);
        const bool holdsB = holdsCurrent(b);
        if (holdsA != holdsB) {
            return holdsA;
        }
        const bool freeA = _subscriptionServerType(a) == ServerType::free;
        const bool freeB = _subscriptionServerType(b) == ServerType::free;
        if (freeA != freeB) {
            return freeA;
        }
        return _defaultSubscriptionOptionPrice(a) < _defaultSubscriptionOptionPrice(b);
    });
    return sorted;
}

// Picks one option per group, keyed by the group's primary option id. The current plan's option
// wins, then the earlier choice if allowed, then the primary option, then the first. With options
// 1, 2 and 3, primary 1, earlier choice 3 and no current plan the result is 3; once option 3 is
// gone, it is 1.
void BillingStore::_syncSubscriptionGroups(const QList<SubscriptionGroupModel>& groups, bool preservePreviousSelection)
{
    runInAction([&]() {
        QMap<qint64, SubscriptionOptionModel> selection;
        if (preservePreviousSelection) {
            // Starts from the groups in the new list, so choices for groups that have disappeared
            // are not carried over.
            for (const SubscriptionGroupModel& group : groups) {
                if (m_selectedOptionByGroup.contains(group.primaryOptionId)) {
                    selection.insert(group.primaryOptionId, m_selectedOptionByGroup.value(group.primaryOptionId));
                }
            }
        }
        const qint64 current = _currentMainPlanId(groups);
        for (const SubscriptionGroupModel& group : groups) {
            if (group.options.isEmpty()) {
                continue;
            }
            const std::optional<SubscriptionOptionModel> previous =
                preservePreviousSelection && selection.contains(group.primaryOptionId)
                    ? std::optional(selection.value(group.primaryOptionId))
                    : std::nullopt;
            const auto withId = [&group](qint64 id) -> const SubscriptionOptionModel* {
                for (const SubscriptionOptionModel& option : group.options) {
                    if (option.id == id) {
                        return &option;
                    }
                }
                return nullptr;
            };
            const SubscriptionOptionModel* chosen = current != 0 ? withId(current) : nullptr;
            if (chosen == nullptr && previous) {
                // The earlier choice is looked up again by id, so the stored option has the new
                // texts and prices and not those of the last load.
                chosen = withId(previous->id);
            }
            if (chosen == nullptr) {
                chosen = withId(group.primaryOptionId);
            }
            if (chosen == nullptr) {
                chosen = &group.options.first();
            }
            selection.insert(group.primaryOptionId, *chosen);
        }
        assign(m_selectedOptionByGroup, std::move(selection), &BillingStore::selectedOptionByGroupChanged);
    });
}

// Rebuilds the shown groups from the service's list, which stays unchanged because the filter
// works on a copy. With an active pro plan, the free groups are left out.
void BillingStore::_updateSubscriptionGroups()
{
    QList<SubscriptionGroupModel> source = m_billing.subscriptionGroups();
    if (_hasActiveProPlan()) {
        source.removeIf([](const SubscriptionGroupModel& g) { return _subscriptionServerType(g) == ServerType::free; });
    }
    QList<SubscriptionGroupModel> sorted = _sortSubscriptionGroups(source);
    runInAction([&]() {
        // The selection is built from the new list before that list is moved into the member
        // below; afterwards the local variable must not be read.
        _syncSubscriptionGroups(sorted, true);
        const auto notify = [this]() { emit subscriptionGroupsChanged(); };
        if (setState(m_subscriptionGroups, std::move(sorted), notify)) {
            m_subscriptionGroupsModel->setItems(m_subscriptionGroups);
        }
    });
}

// Works on a copy of the map, so that assign receives both the old and the new value.
void BillingStore::selectSubscriptionOption(const SubscriptionGroupModel& group, const SubscriptionOptionModel& option)
{
    QMap<qint64, SubscriptionOptionModel> selection = m_selectedOptionByGroup;
    selection.insert(group.primaryOptionId, option);
    assign(m_selectedOptionByGroup, std::move(selection), &BillingStore::selectedOptionByGroupChanged);
}

// Drops the manual choices: each group with options falls back to the current plan's option, else
// to the primary one, else to the first.
void BillingStore::resetSelectedSubscriptionOptions()
{
    _syncSubscriptionGroups(m_subscriptionGroups, false);
}

// An inactive option is ignored. A VIP group needs a country first; without one the missing mark
// is set and nothing is bought, until setVipCountry clears the mark and the purchase is started
// again.
void BillingStore::purchaseSubscriptionOption(const SubscriptionGroupModel& group, const SubscriptionOptionModel& option)
{
    if (!option.active) {
        return;
    }
    if (group.isVip && !isVipCountrySelected()) {
        assign(m_isVipCountryMissing, true, &BillingStore::isVipCountryMissingChanged);
        return;
    }
    spawn(_setNewPlan(group, option), logName);
}

QCoro::Task<> BillingStore::_setNewPlan(SubscriptionGroupModel group, SubscriptionOptionModel option)
{
    const double price = option.totalPrice;
    const double balance = m_userBalance.amount;
    // A price equal to the balance is paid directly. With price 21 and balance 12.5, nothing is
    // bought; the shortfall of 8.5 is published and the purchase is remembered, so openReplenish
    // can turn it into a payment.
    if (price > balance) {
        m_pendingPlanOption = option;
        m_pendingPlanGroup = group;
        setIsFewBalance(price - balance);
        co_return;
    }
    co_await _purchasePlan(std::move(group), std::move(option));
}

// Buys the plan from the balance. A refused request shows the backend's error; otherwise the
// success message appears, and a true result is followed by a reload of the plan and balance.
QCoro::Task<> BillingStore::_purchasePlan(SubscriptionGroupModel group, SubscriptionOptionModel option)
{
    assign(m_isPurchasingPlan, true, &BillingStore::isPurchasingPlanChanged);
    // Whatever happens below, the overlay goes and the waiting purchase is forgotten.
    const OnScopeEnd done(m_alive.token(), [this]() {
        _clearPendingPlanPurchase();
        assign(m_isPurchasingPlan, false, &BillingStore::isPurchasingPlanChanged);
    });
    const qint64 country = group.isVip ? m_selectedVipCountry.id : 0;
    const LivenessToken alive = m_alive.token();
    const Either<bool> result = co_await m_billing.setNewPlan(country, option.id, option.type);
    if (!alive) {
        co_return;
    }
    if (!result.has_value()) {
        _showRemoteError(result.error(), localized(&AppLocalizations::errorBuyTermMessage));
        co_return;
    }
    _showPlanPurchaseSuccessSnackBar(group.isVip);
    if (!*result) {
        co_return;
    }
    // The purchase has already gone through and been announced, so a failed reload is logged and
    // not reported as a failed purchase.
    try {
        co_await _reloadPlanAndBalance();
    } catch (...) {
        Log::e(QStringLiteral("Reloading the plan after a purchase failed"), logName,
               describeError(std::current_exception()));
    }
}

void BillingStore::setIsFewBalance(double value)
{
    assign(m_fewBalanceAmount, value, &BillingStore::fewBalanceAmountChanged);
}

// Setting the shortfall to 0 marks that no top-up is being offered any more, in line with the
// forgotten purchase.
void BillingStore::cancelPendingPlanPurchase()
{
    _clearPendingPlanPurchase();
    setIsFewBalance(0.0);
}

// Also clears the missing mark, whichever country is passed, so the empty country from
// reactToSidebar resets both at once.
void BillingStore::setVipCountry(const ServerCountryModel& country)
{
    runInAction([&]() {
        assign(m_selectedVipCountry, country, &BillingStore::selectedVipCountryChanged);
        assign(m_isVipCountryMissing, false, &BillingStore::isVipCountryMissingChanged);
    });
}

void BillingStore::openSelectVipCountryScreen()
{
    m_navigation.push(QStringLiteral("/select_vip_country"));
}

// --- QML's entry points

void BillingStore::startHistorySearch(const QString& text)
{
    spawn(handleBillingHistorySearch(text), logName);
}

void BillingStore::startRefreshUserBalance()
{
    spawn(refreshUserBalance(), logName);
}

void BillingStore::openReplenishForAmount(double amount)
{
    openReplenish(amount);
}

void BillingStore::startProcessRefill()
{
    spawn(processRefill(), logName);
}

void BillingStore::startOpenHomeScreen()
{
    spawn(openHomeScreen(), logName);
}

// An invalid or null value, as QML passes for undefined or null, clears the result. Numbers
// outside the range are ignored; the cast relies on unknown being the lowest and closed the
// highest value of the enum.
void BillingStore::setResultPayment(const QVariant& state)
{
    if (!state.isValid() || state.isNull()) {
        updateResultPayment(std::nullopt);
        return;
    }
    const int value = state.toInt();
    if (value >= int(StateInvoicePayment::unknown) && value <= int(StateInvoicePayment::closed)) {
        updateResultPayment(static_cast<StateInvoicePayment>(value));
    }
}

// The index refers to the service's current list. It is checked because a reload may have
// shortened the list since the row was drawn; an outdated index does nothing.
void BillingStore::selectPaymentSystemAndToggleAt(int systemIndex)
{
    const QList<PaymentSystemModel>& systems = m_billing.paymentSystemList();
    if (systemIndex >= 0 && systemIndex < systems.size()) {
        selectPaymentSystemAndToggle(systems.at(systemIndex));
    }
}

void BillingStore::selectPaymentOptionAt(int systemIndex, int optionIndex)
{
    const QList<PaymentSystemModel>& systems = m_billing.paymentSystemList();
    if (systemIndex >= 0 && systemIndex < systems.size() && optionIndex >= 0
        && optionIndex < systems.at(systemIndex).options.size()) {
        selectPaymentOption(systems.at(systemIndex).options.at(optionIndex));
    }
}

void BillingStore::selectSubscriptionOptionAt(int groupIndex, qint64 optionId)
{
    if (groupIndex < 0 || groupIndex >= m_subscriptionGroups.size()) {
        return;
    }
    // The group is copied because selecting emits a signal, and a handler could replace
    // m_subscriptionGroups while the loop still refers to its options. An unknown option id
    // changes nothing.
    const SubscriptionGroupModel group = m_subscriptionGroups.at(groupIndex);
    for (const SubscriptionOptionModel& option : group.options) {
        if (option.id == optionId) {
            selectSubscriptionOption(group, option);
            return;
        }
    }
}

void BillingStore::purchaseSubscriptionOptionAt(int groupIndex, qint64 optionId)
{
    if (groupIndex < 0 || groupIndex >= m_subscriptionGroups.size()) {
        return;
    }
    // Copied for the same reason as in selectSubscriptionOptionAt: the purchase can emit signals
    // before the loop is left.
    const SubscriptionGroupModel group = m_subscriptionGroups.at(groupIndex);
    for (const SubscriptionOptionModel& option : group.options) {
        if (option.id == optionId) {
            purchaseSubscriptionOption(group, option);
            return;
        }
    }
}

// Parsing may throw on a map that is not a country. The error is logged and stops here, and the
// country selected before stays in place.
void BillingStore::setVipCountryFromMap(const QVariantMap& country)
{
    try {
        setVipCountry(ServerCountryModel::fromJson(JsonReader(QJsonObject::fromVariantMap(country))));
    } catch (...) {
        Log::e(QStringLiteral("Not a country"), logName, describeError(std::current_exception()));
    }
}

// --- reads

const QList<BillingInfoModel>& BillingStore::billingHistoryList() const
{
    return m_billing.billingHistoryList();
}

const QList<PaymentSystemModel>& BillingStore::paymentSystemList() const
{
    return m_billing.paymentSystemList();
}

// The list model is the service's own object, so the store passes the pointer on and must not
// delete it.
EntityListModel* BillingStore::billingHistoryModel() const
{
    return m_billing.billingHistoryModel();
}

EntityListModel* BillingStore::paymentSystemModel() const
{
    return m_billing.paymentSystemModel();
}

// Sets the value that handleBillingHistorySearch compares with its own text after the pause, so it
// has to be called before that pause ends.
void BillingStore::setSearchText(const QString& text)
{
    assign(m_searchText, text, &BillingStore::searchTextChanged);
}

// Changes the text alone; the numeric amount and its invalid mark follow when
// validateAmountOfRefill is called.
void BillingStore::setRefillAmountText(const QString& text)
{
    assign(m_refillAmountText, text, &BillingStore::refillAmountTextChanged);
}

void BillingStore::setCouponText(const QString& text)
{
    assign(m_couponText, text, &BillingStore::couponTextChanged);
}

QVariantMap BillingStore::userBalanceMap() const
{
    return detail::entityMap(m_userBalance);
}

QVariantMap BillingStore::couponCheckMap() const
{
    return detail::entityMap(m_couponCheck);
}

QVariantMap BillingStore::selectedPaymentSystemMap() const
{
    return detail::entityMap(m_selectedPaymentSystem);
}

QVariantMap BillingStore::selectedPaymentOptionMap() const
{
    return detail::entityMap(m_selectedPaymentOption);
}

// A null pointer value reaches QML as null, whereas an empty QVariant would arrive as undefined.
// setResultPayment accepts both on the way back.
QVariant BillingStore::paymentResultForQml() const
{
    return m_paymentResult ? QVariant(int(*m_paymentResult)) : QVariant::fromValue(nullptr);
}

// QVariantMap has string keys, so the group's primary option id is written in decimal: the choice
// for group 7 is found under "7".
QVariantMap BillingStore::selectedOptionByGroupMap() const
{
    QVariantMap map;
    for (auto it = m_selectedOptionByGroup.begin(); it != m_selectedOptionByGroup.end(); ++it) {
        map.insert(QString::number(it.key()), detail::entityMap(it.value()));
    }
    return map;
}

QVariantMap BillingStore::selectedVipCountryMap() const
{
    return detail::entityMap(m_selectedVipCountry);
}

// The history and the payment systems are read from the service, while the flags, balance and
// groups are the store's own copies.
QString BillingStore::toString() const
{
    const auto list = [](const auto& items) {
        QStringList texts;
        for (const auto& item : items) {
            texts << item.toString();
        }
        return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
    };
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("isInitBilling: ") + flag(m_isInitBilling) + QStringLiteral(",\nisLoadingBilling: ")
        + flag(m_isLoadingBilling) + QStringLiteral(",\nisLoadingPaymentOptions: ") + flag(m_isLoadingPaymentOptions)
        + QStringLiteral(",\nhasLoadedPaymentOptions: ") + flag(m_hasLoadedPaymentOptions)
        + QStringLiteral(",\nuserBalance: ") + m_userBalance.toString() + QStringLiteral(",\nbillingHistoryList: ")
        + list(billingHistoryList()) + QStringLiteral(",\npaymentSystemList: ") + list(paymentSystemList())
        + QStringLiteral(",\nsubscriptionGroups: ") + list(m_subscriptionGroups) + QStringLiteral("\n    ");
}

}  // namespace tavix
