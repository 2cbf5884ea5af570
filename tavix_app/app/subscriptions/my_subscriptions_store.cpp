/*
 * Computes what the subscriptions page and the menu show from the user's plans, the billing lists
 * and the current language. Nothing computed is stored: each read derives it afresh, and one
 * signal, changed(), tells listeners that an input has moved. The only state of its own is
 * m_pendingAutoRenewal, which holds the switch positions requested but not yet answered and
 * overrides the plan's value while a request runs. Plan types 2 and 3 are handled as Pro and 4 to
 * 6 as VIP throughout. The QML methods repackage the typed lists as maps.
 */
#include "tavix_app/app/subscriptions/my_subscriptions_store.h"

#include "shared/async/clock.h"
#include "shared/async/spawn.h"
#include "shared/async/when_all.h"
#include "shared/errors/describe_error.h"
#include "shared/log/log.h"
#include "shared/utils/formatters.h"
#include "shared/utils/number_utils.h"
#include "tavix_app/app/error_handling/parser_backend_errors.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/subscriptions/billing_lists.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_methods.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace tavix {

namespace {

const QString logName = QStringLiteral("MySubscriptionsStore");

bool isPro(qint64 type)
{
    return type == 2 || type == 3;
}

bool isVip(qint64 type)
{
    return type >= 4 && type <= 6;
}

// The smaller number sorts first: type 5 gives 0, type 2 gives 1, and a type in neither range
// gives 2.
int priority(qint64 type)
{
    return isVip(type) ? 0 : isPro(type) ? 1 : 2;
}

std::optional<QDateTime> parsed(const QString& text)
{
    return tryParseISODateToLocal(text);
}

// The option's own translated text wins, and one made only of blanks counts as missing. After that
// comes a general localised title, or an empty string while no texts are loaded.
QString _planTitle(const std::optional<SubscriptionOptionModel>& option, qint64 type)
{
    if (option) {
        if (const auto translation = SubscriptionOptionModelX::firstTranslation(*option)) {
            const QString title = translation->priceDesc.trimmed();
            if (!title.isEmpty()) {
                return title;
            }
        }
    }
    const AppLocalizations* texts = AppLocalizations::of();
    if (!texts) {
        return {};
    }
    return isPro(type) ? texts->premiumTitle() : texts->planTitle();
}

// Types 2 to 6 get a short fixed name that is not translated, whatever title their option carries.
QString _menuPlanTitle(const std::optional<SubscriptionOptionModel>& option, qint64 type)
{
    if (isVip(type)) {
        return QStringLiteral("VIP");
    }
    if (isPro(type)) {
        return QStringLiteral("Pro");
    }
    return _planTitle(option, type);
}

// Zero means that no new id is set: newId 0 with id 7 gives 7, newId 12 with id 7 gives 12.
qint64 optionIdOf(const UserPlanModel& plan)
{
    return plan.activePlanDetails.newId != 0 ? plan.activePlanDetails.newId : plan.activePlanDetails.id;
}

}  // namespace

// The services and the clock are kept by reference and must outlive the store. The clock sends no
// signal, so the passing of time alone does not announce new remaining days.
MySubscriptionsStore::MySubscriptionsStore(UserService& user, BillingLists& billing, NavigationService& navigation,
                                           const Clock& clock, QObject* parent)
    : QObject(parent), m_user(user), m_billing(billing), m_navigation(navigation), m_clock(clock)
{
    // Every input of the computed values.
    connect(&m_user, &UserService::currentUserChanged, this, &MySubscriptionsStore::changed);
    connect(&m_user, &UserService::activeUserPlanChanged, this, &MySubscriptionsStore::changed);
    connect(&m_billing, &BillingLists::subscriptionGroupsChanged, this, &MySubscriptionsStore::changed);
    connect(&m_billing, &BillingLists::billingHistoryListChanged, this, &MySubscriptionsStore::changed);
    connect(&LocalizationScope::instance(), &LocalizationScope::currentChanged, this, &MySubscriptionsStore::changed);
}

MySubscriptionsStore::~MySubscriptionsStore() = default;

// Two full passes, so an exact id in the last group still beats a mere type match in the first.
// The type match is an approximation: it returns the first option of that type, whose duration may
// differ from the plan's.
std::optional<SubscriptionOptionModel> MySubscriptionsStore::_findOption(qint64 id, qint64 type) const
{
    const QList<SubscriptionGroupModel>& groups = m_billing.subscriptionGroups();
    for (const auto& group : groups) {
        for (const auto& option : group.options) {
            if (option.id == id) {
                return option;
            }
        }
    }
    for (const auto& group : groups) {
        for (const auto& option : group.options) {
            if (option.type == type) {
                return option;
            }
        }
    }
    return std::nullopt;
}

// A missing or unreadable date is shown as a dash. The month name follows the app's language, or
// the default locale while no texts are loaded.
QString MySubscriptionsStore::_formatDateTime(const std::optional<QDateTime>& moment) const
{
    if (!moment) {
        return QStringLiteral("—");
    }
    const AppLocalizations* texts = AppLocalizations::of();
    const QLocale locale = texts ? QLocale(texts->localeName()) : QLocale();
    return locale.toString(*moment, QStringLiteral("d MMM yyyy, HH:mm"));
}

QString MySubscriptionsStore::_formatDate(const QString& text) const
{
    return _formatDateTime(parsed(text));
}

int MySubscriptionsStore::_remainingDays(const std::optional<QDateTime>& expiry) const
{
    const QDateTime now = m_clock.now();
    if (!expiry || *expiry <= now) {
        return 0;
    }
    // Counts whole hours first, then rounds up to days: 25 hours left give (25 + 23) / 24 = 2,
    // while 24 hours 59 minutes count as 24 hours and give 1. Under one full hour the result is 0.
    const qint64 hours = now.secsTo(*expiry) / 3600;
    return int((hours + 23) / 24);
}

std::optional<QDateTime> MySubscriptionsStore::_addMonths(const std::optional<QDateTime>& moment, qint64 months)
{
    // Less than one month means that the duration is unknown, so no date is made up.
    if (!moment || months < 1) {
        return std::nullopt;
    }
    const QDate date = moment->date();
    // Months are counted from zero so that division carries into the year: November plus 3 gives
    // index 13, which is one year on and month 2, February.
    const qint64 index = date.month() - 1 + months;
    const int year = int(date.year() + index / 12);
    const int month = int(index % 12) + 1;
    // Cuts the day to the length of the target month, so 31 January 2024 plus one month becomes 29
    // February, not an invalid date.
    const int day = std::min(date.day(), QDate(year, month, 1).daysInMonth());
    // Seconds are dropped, as the display shows only hours and minutes.
    const QTime time(moment->time().hour(), moment->time().minute());
    return QDateTime(QDate(year, month, day), time, moment->timeSpec());
}

QList<UserPlanModel> MySubscriptionsStore::_subscriptionPlans() const
{
    QList<UserPlanModel> plans;
    for (const auto& plan : m_user.currentUser().activePlans.value_or(QList<UserPlanModel>{})) {
        if (plan.id == 0 || plan.type < 2 || plan.type > 6) {
            continue;
        }
        // When an id occurs twice, the later entry replaces the earlier one but keeps its place,
        // so a plan never yields two cards.
        const auto same = std::find_if(plans.begin(), plans.end(), [&](const auto& p) { return p.id == plan.id; });
        if (same != plans.end()) {
            *same = plan;
        } else {
            plans.append(plan);
        }
    }
    // The single active plan is only a fallback for a list that yielded nothing, and it is taken
    // only if it is a Pro plan.
    if (plans.isEmpty()) {
        const UserPlanModel& active = m_user.activeUserPlan();
        if (active.id != 0 && isPro(active.type)) {
            plans.append(active);
        }
    }
    // VIP plans come before Pro plans; the stable sort keeps the received order within each group.
    std::stable_sort(plans.begin(), plans.end(),
                     [](const auto& a, const auto& b) { return priority(a.type) < priority(b.type); });
    return plans;
}

ActiveSubscriptionViewData MySubscriptionsStore::toViewData(const UserPlanModel& plan) const
{
    const std::optional<SubscriptionOptionModel> option = _findOption(optionIdOf(plan), plan.type);
    const auto translation = option ? SubscriptionOptionModelX::firstTranslation(*option) : std::nullopt;
    const auto pending = m_pendingAutoRenewal.constFind(plan.id);
    ActiveSubscriptionViewData card;
    card.id = plan.id;
    card.title = _planTitle(option, plan.type);
    card.logo = translation ? translation->logo : QString();
    card.remainingDays = _remainingDays(parsed(plan.expireDate));
    card.isActive = plan.state == 1;
    card.startDate = _formatDate(plan.startDate);
    card.expireDate = _formatDate(plan.expireDate);
    // While a request runs the card shows the requested position, so the switch does not jump
    // back. Once the entry is removed the plan's own value counts again, which also undoes the
    // switch after a failure.
    card.autoRenewal = pending != m_pendingAutoRenewal.cend() ? *pending : plan.autoRenewal;
    card.isAutoRenewalUpdating = pending != m_pendingAutoRenewal.cend();
    return card;
}

QList<ActiveSubscriptionViewData> MySubscriptionsStore::activeSubscriptions() const
{
    QList<ActiveSubscriptionViewData> cards;
    for (const auto& plan : _subscriptionPlans()) {
        cards.append(toViewData(plan));
    }
    return cards;
}

QList<SubscriptionPaymentViewData> MySubscriptionsStore::paymentHistory() const
{
    QList<SubscriptionPaymentViewData> rows;
    for (const BillingInfoModel& invoice : m_billing.billingHistoryList()) {
        if (invoice.planId == 0 && invoice.planType == 0) {
            continue;  // a balance top-up
        }
        const std::optional<SubscriptionOptionModel> option = _findOption(invoice.planId, invoice.planType);
        // An invoice without a payment date is dated by its creation.
        const std::optional<QDateTime> paidAt = parsed(invoice.paidDate.isEmpty() ? invoice.created : invoice.paidDate);
        // The recorded expiry comes first and the closing date stands in when it is empty. If the
        // chosen text gives no date, the end is worked out from the payment date plus the option's
        // duration in months.
        std::optional<QDateTime> validUntil =
            invoice.expireDateAfter.isEmpty() ? parsed(invoice.closeDate) : parsed(invoice.expireDateAfter);
        if (!validUntil) {
            // Without a matching option the duration is 0, which yields no date, and the row's
            // validUntil stays unset.
            validUntil = _addMonths(paidAt, option ? option->duration : 0);
        }
        SubscriptionPaymentViewData row;
        row.title = _planTitle(option, invoice.planType);
        row.paidAt = _formatDateTime(paidAt);
        if (validUntil) {
            row.validUntil = _formatDateTime(validUntil);
        }
        row.price = NumberUtils::formatPrice(invoice.price) + u' ' + app_methods::displayCurrencyCode(invoice.currency);
        rows.append(row);
    }
    return rows;
}

QString MySubscriptionsStore::menuInfo() const
{
    const UserPlanModel& active = m_user.activeUserPlan();
    const QList<UserPlanModel> plans = m_user.currentUser().activePlans.value_or(QList<UserPlanModel>{});
    std::optional<UserPlanModel> chosen;
    // The menu prefers Pro to VIP, the reverse of the card order, and a running Pro plan reported
    // as active wins over the list.
    if (active.state == 1 && isPro(active.type)) {
        chosen = active;
    } else {
        // The outer loop runs over the kinds, not the plans: with running plans of types 5 and 2
        // in that order, type 2 is chosen.
        for (const auto& wanted : {isPro, isVip}) {
            const auto it = std::find_if(plans.cbegin(), plans.cend(),
                                         [&](const auto& plan) { return plan.state == 1 && wanted(plan.type); });
            if (it != plans.cend()) {
                chosen = *it;
                break;
            }
        }
    }
    const AppLocalizations* texts = AppLocalizations::of();
    // An empty string means that the menu has nothing to show; a plan with id 0 counts as no plan.
    if (!chosen || chosen->id == 0 || chosen->type < 2 || chosen->type > 6 || chosen->state != 1 || !texts) {
        return {};
    }
    const std::optional<QDateTime> expiry = parsed(chosen->expireDate);
    if (!expiry) {
        return {};
    }
    const auto option = _findOption(optionIdOf(*chosen), chosen->type);
    return texts->subscriptionMenuInfo(expiry->toString(QStringLiteral("dd.MM.yyyy")),
                                       _menuPlanTitle(option, chosen->type));
}

QCoro::Task<> MySubscriptionsStore::updateAutoRenewal(qint64 id, bool enabled)
{
    // One request per plan at a time: a second change is ignored until the first is answered, even
    // if it asks for the opposite position.
    if (id == 0 || m_pendingAutoRenewal.contains(id)) {
        co_return;
    }
    // The store may be destroyed during the request, so its members are touched afterwards only if
    // this pointer is still set.
    QPointer<MySubscriptionsStore> self(this);
    m_pendingAutoRenewal.insert(id, enabled);
    emit changed();
    // The handler captures the navigation service rather than the store, so it can report an error
    // even after the store is gone.
    NavigationService* navigation = &m_navigation;
    RequestFailureHandler::OnError onError = [navigation](const RemoteException& error) {
        const AppLocalizations* texts = AppLocalizations::of();
        if (!texts) {
            return;
        }
        const std::optional<QString> text =
            ParserBackendErrors::parserRemoteError(error, *texts, texts->subscriptionAutoRenewalUpdateError());
        // An empty result means that this error calls for no message.
        if (text) {
            navigation->showSnackBar(*text);
        }
    };
    // The failure is kept aside so that the pending entry is removed on success and failure alike;
    // the caller gets the exception afterwards.
    std::exception_ptr failure;
    try {
        co_await m_user.updateSubscriptionAutoRenewal(enabled, std::move(onError), id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_pendingAutoRenewal.remove(id);
        emit changed();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Loads the user and the active plan together and never throws: a failure is only logged. No
// changed() is needed here, since the user service's own signals are connected to it.
QCoro::Task<> MySubscriptionsStore::refresh()
{
    try {
        std::vector<QCoro::Task<>> loads;
        loads.push_back(m_user.fetchUser());
        loads.push_back(m_user.fetchActivePlan());
        co_await whenAll(std::move(loads));
    } catch (...) {
        Log::e(QStringLiteral("Subscriptions refresh failed"), logName, describeError(std::current_exception()));
    }
}

void MySubscriptionsStore::openRenewal()
{
    m_navigation.push(QStringLiteral("/subscriptions_list"));
}

void MySubscriptionsStore::setAutoRenewal(qint64 id, bool enabled)
{
    spawn(updateAutoRenewal(id, enabled), QStringLiteral("MySubscriptionsStore.updateAutoRenewal"));
}

void MySubscriptionsStore::startRefresh()
{
    spawn(refresh(), QStringLiteral("MySubscriptionsStore.refresh"));
}

QVariantList MySubscriptionsStore::activeSubscriptionsForQml() const
{
    QVariantList list;
    for (const auto& card : activeSubscriptions()) {
        list << QVariantMap{{QStringLiteral("id"), card.id},
                            {QStringLiteral("title"), card.title},
                            {QStringLiteral("logo"), card.logo},
                            {QStringLiteral("remainingDays"), card.remainingDays},
                            {QStringLiteral("isActive"), card.isActive},
                            {QStringLiteral("startDate"), card.startDate},
                            {QStringLiteral("expireDate"), card.expireDate},
                            {QStringLiteral("autoRenewal"), card.autoRenewal},
                            {QStringLiteral("isAutoRenewalUpdating"), card.isAutoRenewalUpdating}};
    }
    return list;
}

QVariantList MySubscriptionsStore::paymentHistoryForQml() const
{
    QVariantList list;
    for (const auto& row : paymentHistory()) {
        // An unset validUntil goes out as an invalid variant, which QML sees as undefined, so the
        // page can tell it from a text.
        list << QVariantMap{{QStringLiteral("title"), row.title},
                            {QStringLiteral("paidAt"), row.paidAt},
                            {QStringLiteral("validUntil"), row.validUntil ? QVariant(*row.validUntil) : QVariant()},
                            {QStringLiteral("price"), row.price}};
    }
    return list;
}

}  // namespace tavix
