/*
 * Holds the signed-in account's data for the interface and loads or changes it through the
 * repositories. init() checks the sign-in and then loads user, tickets, personal info, coupons,
 * plan and quota in turn; replies go through setters that store the value and notify, or refill a
 * list model. Every wait may span a sign-out, so loads remember a generation token and drop a
 * reply whose token is stale. Signing out advances the session generation and clears the local
 * data before it contacts the server. Some loads throw on failure, which init() catches, while
 * user-started changes go through m_requests and report a bool or an empty result.
 */
#include "tavix_app/app/logic/user_service.h"

#include "domain/src/events/app_event_sink.h"
#include "domain/src/use_cases/user/fetch_active_user_plan_use_case.h"
#include "shared/async/timer_service.h"
#include "shared/errors/describe_error.h"
#include "shared/json/json_writer.h"
#include "shared/log/log.h"
#include "shared/state/action_scope.h"
#include "tavix_app/app/logic/account_notifications.h"
#include "tavix_app/app/logic/navigation_service.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <exception>
#include <stdexcept>

namespace tavix {

namespace {

const QString logName = QStringLiteral("UserService");
constexpr auto listDelay = std::chrono::seconds(1);

// Turns a remote failure into an exception whose text starts with the operation, such as
// "fetchUser: ...", so init() can handle it together with anything else thrown.
[[noreturn]] void stateError(const char* operation, const RemoteException& error)
{
    throw std::logic_error((QLatin1String(operation) + QStringLiteral(": ") + error.toString()).toStdString());
}

// Hands setState a callback that emits the signal instead of emitting here, so setState decides
// when listeners hear of the change. Field and value must have the same type, as both deduce T.
template <typename T> void setValue(T& field, T value, UserService* service, void (UserService::*signal)())
{
    setState(field, std::move(value), [service, signal]() { (service->*signal)(); });
}

} // namespace

// The handler, notifications, events, navigation and timers are kept as references and must
// outlive the service. The four list models are children of the service and are deleted with it.
UserService::UserService(std::shared_ptr<AuthRepository> auth, std::shared_ptr<UserRepository> user,
                         RequestFailureHandler& requests, AccountNotifications& notifications, AppEventSink& events,
                         NavigationService& navigation, TimerService& timers, QObject* parent)
    : VpnAccount(parent),
      m_auth(std::move(auth)),
      m_user(std::move(user)),
      m_requests(requests),
      m_notifications(notifications),
      m_events(events),
      m_navigation(navigation),
      m_timers(timers),
      m_couponsModel(new EntityListModel(std::type_identity<CouponModel>{}, this)),
      m_inviteUsersModel(new EntityListModel(std::type_identity<InviteUserModel>{}, this)),
      m_ticketsModel(new EntityListModel(std::type_identity<TicketModel>{}, this)),
      m_messagesModel(new EntityListModel(std::type_identity<MessageModel>{}, this))
{
    // Forwards two of the account's signals to the base class, so code that knows just VpnAccount
    // still learns of a changed sign-in or quota.
    connect(this, &UserService::isAuthChanged, this, &VpnAccount::changed);
    connect(this, &UserService::trafficQuotaChanged, this, &VpnAccount::changed);
}

UserService::~UserService() = default;

PersonalInfoModel UserService::initialPersonalInfo()
{
    PersonalInfoModel info;
    info.status = QStringLiteral("OK");
    info.city = QStringLiteral("None");
    info.country = QStringLiteral("Unknown");
    info.ip = QStringLiteral("0.0.0.0");
    info.platform = QStringLiteral("android/ios");
    info.provider = QStringLiteral("Unknown");
    return info;
}

// Draws bytes from the system's random source until the code is full. The limit is 256 - 8 = 248,
// or four full runs of 62, so bytes 248 to 255 are thrown away; otherwise the first eight
// characters would have five chances each and the others four. Byte 65 gives index 3, the letter
// D.
QString UserService::newCouponCode()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    // Rejection sampling keeps every character equally likely.
    constexpr quint32 limit = 256 - 256 % 62;
    QString code;
    auto* random = QRandomGenerator::system();
    while (code.size() < couponCodeLength) {
        const quint32 byte = random->generate() & 0xFFu;
        if (byte < limit) {
            code += alphabet[static_cast<qsizetype>(byte % 62)];
        }
    }
    return code;
}

// Builds the "where" value for a search by name; an empty search gives an empty string, which the
// caller takes as no filter.
QString UserService::ticketsFilter(const QString& searchText)
{
    if (searchText.isEmpty()) {
        return {};
    }
    // The backend parses the inner literal itself: its quote and backslash are
    // escaped first.
    QString literal = searchText;
    // Backslashes must be doubled before quotes are escaped. The text a"b becomes a\"b; in the
    // reverse order the backslash just added would itself be doubled and the quote would end the
    // literal early.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QString condition = QStringLiteral("ilike(\"%") + literal + QStringLiteral("%\")");
    return QString::fromUtf8(OrderedJson::object().set(QStringLiteral("name"), condition).toJson());
}

// Loads everything in sequence, so the first exception skips the rest and sets the error flag. The
// loading flag is cleared on each path, whether the user is signed in, signed out or a load
// failed.
QCoro::Task<> UserService::init()
{
    setLoadingInitData(true);
    try {
        co_await fetchIsAuth();
        if (m_isAuth) {
            co_await fetchUser();
            // Checked again because fetchUser() can end in a forced sign-out, after which there is
            // no account to load.
            if (m_isAuth) {
                co_await fetchTickets();
                co_await fetchPersonalInfo();
                co_await fetchCouponsList();
                co_await fetchActivePlan();
                co_await fetchTrafficQuota();
                // Reached when no load threw. Tickets and quota do not throw for an ordinary
                // remote failure, so the flag can be cleared although one of them kept its old
                // value.
                setErrorInitData(false);
            }
        }
    } catch (...) {
        Log::e(QStringLiteral("User initialization failed"), logName, describeError(std::current_exception()));
        setErrorInitData(true);
    }
    setLoadingInitData(false);
}

// A sign-out must not be undone by a late answer. The flag covers one that is still running, and
// the token covers one that started and finished during the wait.
QCoro::Task<> UserService::fetchIsAuth()
{
    if (m_isLoggingOut) {
        co_return;
    }
    const auto token = m_logoutGeneration.current();
    const bool isAuth = co_await m_auth->fetchIsAuth();
    if (m_isLoggingOut || !sameSession(token)) {
        co_return;
    }
    setValue(m_isAuth, isAuth, this, &UserService::isAuthChanged);
}

// A failed token refresh is treated as the end of the session and leads to the sign-in page; other
// failures are thrown. The session test comes first, so an old session's failure cannot sign out
// the new one.
QCoro::Task<> UserService::fetchUser()
{
    const auto token = m_logoutGeneration.current();
    const auto result = co_await m_user->fetchUser();
    if (!sameSession(token)) {
        co_return;
    }
    if (result.has_value()) {
        runInAction([&]() { setUser(*result); });
        co_return;
    }
    if (result.error().kind() == RemoteExceptionKind::refreshTokenFailed) {
        co_await forceReauth();
        co_return;
    }
    stateError("fetchUser", result.error());
}

QCoro::Task<> UserService::fetchPersonalInfo()
{
    const auto token = m_logoutGeneration.current();
    const auto result = co_await m_user->fetchPersonalInfo();
    if (!sameSession(token)) {
        co_return;
    }
    if (!result.has_value()) {
        stateError("fetchPersonalInfo", result.error());
    }
    runInAction([&]() {
        setValue(m_personalInfo, *result, this, &UserService::personalInfoChanged);
        // Address and country are also kept in fields of their own and are set in the same action
        // as the record they come from.
        setValue(m_currentIp, result->ip, this, &UserService::currentIpChanged);
        setValue(m_currentCountry, result->countryCode, this, &UserService::currentCountryChanged);
    });
}

QCoro::Task<> UserService::fetchActivePlan()
{
    const auto token = m_logoutGeneration.current();
    const auto result = co_await FetchActiveUserPlan(m_user).execute();
    if (!sameSession(token)) {
        co_return;
    }
    if (!result.has_value()) {
        stateError("fetchActivePlan", result.error());
    }
    runInAction([&]() { setPlan(*result); });
}

// Unlike most loads in init(), this one reports failure by returning false and leaves the last
// known quota in place.
QCoro::Task<bool> UserService::fetchTrafficQuota()
{
    const auto token = m_logoutGeneration.current();
    const auto result = co_await m_user->fetchTrafficQuota();
    if (!sameSession(token) || !result.has_value()) {
        co_return false;
    }
    setValue(m_trafficQuota, *result, this, &UserService::trafficQuotaChanged);
    co_return true;
}

// Loads a single page of at most 10 coupons, which replaces the current list.
QCoro::Task<> UserService::fetchCouponsList()
{
    const auto token = m_logoutGeneration.current();
    const QueryMap query{{QStringLiteral("page"), 1}, {QStringLiteral("max_results"), 10}};
    const auto result = co_await m_user->fetchCouponsList(query);
    if (!sameSession(token)) {
        co_return;
    }
    if (!result.has_value()) {
        stateError("fetchCouponsList", result.error());
    }
    setCoupons(result->items);
}

// Passes the work on as a function instead of starting it, so m_logout controls when runLogout()
// begins.
QCoro::Task<bool> UserService::logout()
{
    return m_logout.run([this]() { return runLogout(); });
}

// The user counts as signed out locally before the first wait, whatever the server answers later.
// Listeners get logoutStarted while the account data is still there, then success or failure, then
// logoutFinished.
QCoro::Task<bool> UserService::runLogout()
{
    m_isLoggingOut = true;
    m_events.emitEvent(AppEvent::auth(AuthEventType::logoutStarted));
    runInAction([this]() {
        // Advancing the generation before clearing makes replies still on their way stale, so they
        // cannot refill the emptied account.
        m_logoutGeneration.next();
        setValue(m_isAuth, false, this, &UserService::isAuthChanged);
        clearAccount();
    });
    bool succeeded = false;
    std::exception_ptr failure;
    try {
        // An exception here skips the logout request itself.
        co_await m_notifications.unregisterCurrentDevice();
        const auto result = co_await m_auth->requestLogout();
        // Both a remote error and a reply of false count as a failed logout.
        succeeded = result.has_value() && *result;
    } catch (...) {
        // Kept and rethrown at the end, so the closing events are still sent and the flag is reset
        // first.
        failure = std::current_exception();
    }
    m_events.emitEvent(AppEvent::auth(succeeded ? AuthEventType::logoutSucceeded : AuthEventType::logoutFailed));
    // Cleared before logoutFinished, so a listener that calls fetchIsAuth() on that event is not
    // turned away.
    m_isLoggingOut = false;
    m_events.emitEvent(AppEvent::auth(AuthEventType::logoutFinished));
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return succeeded;
}

// Waits for the sign-out before moving to the sign-in page, so that page opens on a cleared
// account.
QCoro::Task<> UserService::forceReauth()
{
    co_await logout();
    m_navigation.go(QStringLiteral("/auth"));
}

// Returns each account field to its starting value through the setters, so bound views and models
// empty too. A new field that belongs to the account has to be reset here, or it would carry over
// to the next user.
void UserService::clearAccount()
{
    setUser(UserDetailModel{});
    setValue(m_personalInfo, initialPersonalInfo(), this, &UserService::personalInfoChanged);
    setValue(m_currentIp, QString(), this, &UserService::currentIpChanged);
    setValue(m_currentCountry, QString(), this, &UserService::currentCountryChanged);
    setPlan(UserPlanModel{});
    setValue(m_trafficQuota, TrafficQuotaModel{}, this, &UserService::trafficQuotaChanged);
    setCoupons({});
    setInviteUsers({});
    // Page 1, no load in progress and "more" set to true are what a fresh list needs. If the
    // fetching flag stayed set, the next account's first load would be refused, because the old
    // load returns without clearing it.
    m_inviteUsersPage = 1;
    m_isFetchingInviteUsers = false;
    setValue(m_isLoadingInviteUsers, false, this, &UserService::isLoadingInviteUsersChanged);
    setValue(m_isLoadingMoreInviteUsers, false, this, &UserService::isLoadingMoreInviteUsersChanged);
    setValue(m_hasInviteUsersError, false, this, &UserService::hasInviteUsersErrorChanged);
    setValue(m_hasMoreInviteUsers, true, this, &UserService::hasMoreInviteUsersChanged);
    // Ticket and message loads have their own generations and do not test the session token, so
    // they must be invalidated here to stop late replies.
    m_ticketsGeneration.invalidate();
    m_messagesGeneration.invalidate();
    m_messagesTicketId = 0;
    setTickets({});
    setMessages({});
    setLoadingMessageTicket(false);
}

// The active flag is derived from approved, so the user should be changed through this setter to
// keep the two in step.
void UserService::setUser(const UserDetailModel& user)
{
    setValue(m_currentUser, user, this, &UserService::currentUserChanged);
    setValue(m_isUserActive, user.approved, this, &UserService::isUserActiveChanged);
}

void UserService::setPlan(const UserPlanModel& plan)
{
    setValue(m_activeUserPlan, plan, this, &UserService::activeUserPlanChanged);
    // Types 2 and 3 count as paid, and every other value as free.
    setValue(m_isUserPlanFree, plan.type != 2 && plan.type != 3, this, &UserService::isUserPlanFreeChanged);
}

// The model is filled from the member, because the parameter has been moved from by then. The
// other list setters follow the same pattern.
void UserService::setCoupons(QList<CouponModel> coupons)
{
    m_coupons = std::move(coupons);
    m_couponsModel->setItems(m_coupons);
}

void UserService::setInviteUsers(QList<InviteUserModel> users)
{
    m_inviteUsers = std::move(users);
    m_inviteUsersModel->setItems(m_inviteUsers);
}

void UserService::setTickets(QList<TicketModel> tickets)
{
    m_tickets = std::move(tickets);
    m_ticketsModel->setItems(m_tickets);
}

void UserService::setMessages(QList<MessageModel> messages)
{
    m_messages = std::move(messages);
    m_messagesModel->setItems(m_messages);
}

// Creates a coupon with a fresh code for the current user and then reloads the list, so the new
// coupon comes from the server and is not added locally. If the session changed during the
// request, nothing is reloaded and the result is false.
QCoro::Task<bool> UserService::setCoupon(OnError onError)
{
    const auto token = m_logoutGeneration.current();
    const BodyMap body{{QStringLiteral("code"), newCouponCode()},
                       {QStringLiteral("user_id"), m_currentUser.id},
                       {QStringLiteral("active"), true},
                       {QStringLiteral("usage_count"), 0}};
    // The request holds its own copies of the repository pointer and the body, so running it needs
    // nothing from the service.
    std::function<QCoro::Task<Either<bool>>()> request = [user = m_user, body]() { return user->setCoupon(body); };
    const auto result = co_await m_requests.handle<bool>(std::move(request), std::move(onError));
    if (!result.has_value() || !sameSession(token)) {
        co_return false;
    }
    co_await fetchCouponsList();
    co_return true;
}

// Loads the first page on refresh, otherwise the next one. One load runs at a time: a call made
// during another is dropped, even a refresh. Without refresh it also stops once the list is
// complete.
QCoro::Task<> UserService::fetchInviteUsers(bool refresh)
{
    if (m_isFetchingInviteUsers || (!refresh && !m_hasMoreInviteUsers)) {
        co_return;
    }
    const int page = refresh ? 1 : m_inviteUsersPage;
    m_isFetchingInviteUsers = true;
    runInAction([&]() {
        setValue(m_hasInviteUsersError, false, this, &UserService::hasInviteUsersErrorChanged);
        // The first page and later pages have separate flags, so a view can tell an initial load
        // from one that extends the list.
        if (page == 1) {
            setValue(m_isLoadingInviteUsers, true, this, &UserService::isLoadingInviteUsersChanged);
        } else {
            setValue(m_isLoadingMoreInviteUsers, true, this, &UserService::isLoadingMoreInviteUsersChanged);
        }
    });
    const auto token = m_logoutGeneration.current();
    try {
        co_await loadInviteUsers(page);
    } catch (...) {
        Log::e(QStringLiteral("Invite users loading failed unexpectedly"), logName,
               describeError(std::current_exception()));
        if (sameSession(token)) {
            setValue(m_hasInviteUsersError, true, this, &UserService::hasInviteUsersErrorChanged);
        }
    }
    if (!sameSession(token)) {
        co_return; // the sign-out has reset the paging already
    }
    m_isFetchingInviteUsers = false;
    runInAction([this]() {
        setValue(m_isLoadingInviteUsers, false, this, &UserService::isLoadingInviteUsersChanged);
        setValue(m_isLoadingMoreInviteUsers, false, this, &UserService::isLoadingMoreInviteUsersChanged);
    });
}

// Fetches one page, newest first by the "-_created" sort. A remote failure sets the error flag and
// leaves list and page number alone, so the next call asks for the same page again.
QCoro::Task<> UserService::loadInviteUsers(int page)
{
    const auto token = m_logoutGeneration.current();
    const QueryMap query{{QStringLiteral("page"), page},
                         {QStringLiteral("max_results"), inviteUsersPageSize},
                         {QStringLiteral("sort"), QStringLiteral("-_created")}};
    const auto result = co_await m_user->fetchInviteUserList(query);
    if (!sameSession(token)) {
        co_return;
    }
    if (!result.has_value()) {
        setValue(m_hasInviteUsersError, true, this, &UserService::hasInviteUsersErrorChanged);
        co_return;
    }
    runInAction([&]() {
        // Page 1 starts from an empty list and so replaces the old one; later pages are appended
        // to what is already there.
        QList<InviteUserModel> users = page == 1 ? QList<InviteUserModel>() : m_inviteUsers;
        users.append(result->items);
        setInviteUsers(std::move(users));
        m_inviteUsersPage = page + 1;
        // Uses the total when the server gives one: with 45 in total and 20 loaded there is more,
        // with 45 loaded there is not. Without a total, a full page suggests another may follow.
        // The list has to be updated before this comparison.
        const bool more =
            result->total >= 1 ? m_inviteUsers.size() < result->total : result->items.size() == inviteUsersPageSize;
        setValue(m_hasMoreInviteUsers, more, this, &UserService::hasMoreInviteUsersChanged);
    });
}

// The user id is captured at the call, so the request stays tied to the account that was current
// then. Any reply counts as success, whatever bool it carries.
QCoro::Task<bool> UserService::recoveryPassword(QString newPassword, QString oldPassword, OnError onError)
{
    std::function<QCoro::Task<Either<bool>>()> request = [user = m_user, id = m_currentUser.id, newPassword, oldPassword]() {
        return user->changePassword(id, newPassword, oldPassword);
    };
    const auto result = co_await m_requests.handle<bool>(std::move(request), std::move(onError));
    co_return result.has_value();
}

// Needs an actual reply of true; a failure and a reply of false both give false. Local account
// data is not cleared here.
QCoro::Task<bool> UserService::deleteAccount()
{
    std::function<QCoro::Task<Either<bool>>()> request = [user = m_user]() { return user->deleteAccount(); };
    const auto result = co_await m_requests.handle<bool>(std::move(request));
    co_return result.value_or(false);
}

// Changes the setting and then fetches the user again, so true means that m_currentUser already
// holds the reloaded account. The result is also false when the update went through but the reload
// failed. onError serves both requests and is therefore copied, not moved.
QCoro::Task<bool> UserService::updateSubscriptionAutoRenewal(bool autoRenewal, OnError onError,
                                                             qint64 userSubscriptionId)
{
    const auto token = m_logoutGeneration.current();
    std::function<QCoro::Task<Either<bool>>()> request = [user = m_user, autoRenewal, userSubscriptionId]() {
        return user->updateSubscriptionAutoRenewal(autoRenewal, userSubscriptionId);
    };
    const auto updated = co_await m_requests.handle<bool>(std::move(request), onError);
    if (!updated.has_value()) {
        co_return false;
    }
    std::function<QCoro::Task<Either<UserDetailModel>>()> reload = [user = m_user]() { return user->fetchUser(); };
    const auto account = co_await m_requests.handle<UserDetailModel>(std::move(reload), onError);
    if (!account.has_value() || !sameSession(token)) {
        co_return false;
    }
    runInAction([&]() { setUser(*account); });
    co_return true;
}

// Replaces the list with one page of up to 500 tickets, latest message first. A failed request
// leaves the current list as it is.
QCoro::Task<> UserService::fetchTickets(QString searchTicketText)
{
    QueryMap query{{QStringLiteral("sort"), QStringLiteral("-last_message_date")},
                   {QStringLiteral("page"), 1},
                   {QStringLiteral("max_results"), 500}};
    const QString where = ticketsFilter(searchTicketText);
    if (!where.isEmpty()) {
        query.insert(QStringLiteral("where"), where);
    }
    // Taken before the request starts, so calling this again makes the earlier reply stale at
    // once.
    const auto token = m_ticketsGeneration.next();
    std::function<QCoro::Task<Either<PaginationModel<TicketModel>>>()> request = [user = m_user, query]() {
        return user->fetchTickets(query);
    };
    const auto page = co_await m_requests.handle<PaginationModel<TicketModel>>(std::move(request));
    // Only the newest request's reply counts: a slow refresh never overwrites a
    // later search.
    if (page.has_value() && m_ticketsGeneration.isCurrent(token)) {
        setTickets(page->items);
    }
}

// Just the id of the given ticket is used. A failure gives a default-constructed ticket, which the
// caller has to recognise.
QCoro::Task<TicketModel> UserService::fetchDetailsTicket(TicketModel ticket, OnError onError)
{
    std::function<QCoro::Task<Either<TicketModel>>()> request = [user = m_user, id = ticket.id]() {
        return user->fetchTicketDetail(id);
    };
    const auto result = co_await m_requests.handle<TicketModel>(std::move(request), std::move(onError));
    co_return result.value_or(TicketModel{});
}

// Loads a ticket's messages, either as a first load when a chat is opened or as a silent update of
// the open one. The latest call wins, and an update neither sets the loading flag nor changes the
// selected ticket.
QCoro::Task<> UserService::fetchMessagesSelectedTicket(qint64 ticketId, bool isUpdate)
{
    // A reload after a message sent in a chat that was left since never shows in another one.
    if (isUpdate && ticketId != m_messagesTicketId) {
        co_return;
    }
    // Taken after the check above, so a reload for a chat that was left cannot make the open
    // chat's load stale.
    const auto token = m_messagesGeneration.next();
    if (!isUpdate) {
        // Another ticket's messages never show under this one's title, even when its load fails.
        if (ticketId != m_messagesTicketId) {
            setMessages({});
        }
        m_messagesTicketId = ticketId;
        // Remembers which first load raised the flag, since an update can take over the list
        // without owning the flag.
        m_messagesLoadingOwner = token;
        setLoadingMessageTicket(true);
    }
    // A newer load owns the list; the flag stays with the newest first load.
    auto superseded = [this, token, isUpdate]() {
        if (!m_messagesGeneration.isCurrent(token)) {
            // If load 1 is overtaken by update 2, the owner is still 1 and load 1 lowers the flag.
            // If it is overtaken by first load 2, the owner is 2 and the flag stays up for that
            // one.
            if (!isUpdate && m_messagesLoadingOwner == token) {
                setLoadingMessageTicket(false);
            }
            return true;
        }
        return false;
    };
    // The request waits one second, so a ticket left within that time costs no request. The test
    // must follow the wait, as this is where a newer call can slip in.
    co_await m_timers.sleep(listDelay);
    if (superseded()) {
        co_return;
    }
    // Asks for one page of up to 500 messages, last updated first. For ticket 42 the filter is a
    // JSON object with ticket_id set to 42.
    const QueryMap query{{QStringLiteral("sort"), QStringLiteral("-_updated")},
                         {QStringLiteral("where"),
                          QString::fromUtf8(OrderedJson::object().set(QStringLiteral("ticket_id"), ticketId).toJson())},
                         {QStringLiteral("page"), 1},
                         {QStringLiteral("max_results"), 500}};
    std::function<QCoro::Task<Either<PaginationModel<MessageModel>>>()> request = [user = m_user, query]() {
        return user->fetchTicketMessages(query);
    };
    const auto page = co_await m_requests.handle<PaginationModel<MessageModel>>(std::move(request));
    if (superseded()) {
        co_return;
    }
    runInAction([&]() {
        if (!isUpdate) {
            setLoadingMessageTicket(false);
        }
        // On failure the list stays as it was: empty after a switch to another ticket, or the
        // earlier messages when the same ticket was loaded again.
        if (page.has_value()) {
            setMessages(page->items);
        }
    });
}

// Sends the message, then reloads the chat as an update. The result comes after that reload,
// including its one-second delay, and stays true if the reload fails or is skipped because the
// chat was left.
QCoro::Task<bool> UserService::setMessage(BodyMap body, qint64 ticketId, OnError onError)
{
    std::function<QCoro::Task<Either<bool>>()> request = [user = m_user, body]() { return user->createMessageTicket(body); };
    const auto result = co_await m_requests.handle<bool>(std::move(request), std::move(onError));
    if (!result.has_value()) {
        co_return false;
    }
    co_await fetchMessagesSelectedTicket(ticketId, true);
    co_return true;
}

// The new ticket reaches the list through the reload, which also makes any ticket load still
// running stale.
QCoro::Task<bool> UserService::setTicket(BodyMap body, OnError onError)
{
    std::function<QCoro::Task<Either<bool>>()> request = [user = m_user, body]() { return user->createTicket(body); };
    const auto result = co_await m_requests.handle<bool>(std::move(request), std::move(onError));
    if (!result.has_value()) {
        co_return false;
    }
    co_await fetchTickets();
    co_return true;
}

void UserService::setLoadingInitData(bool value)
{
    setValue(m_isLoadingInitData, value, this, &UserService::isLoadingInitDataChanged);
}

void UserService::setErrorInitData(bool value)
{
    setValue(m_isErrorInitData, value, this, &UserService::isErrorInitDataChanged);
}

void UserService::setLoadingMessageTicket(bool value)
{
    setValue(m_isLoadingMessagesTicket, value, this, &UserService::isLoadingMessagesTicketChanged);
}

// The map is returned by value, so one already handed out does not follow later changes; it has to
// be read again after currentUserChanged. The three getters below work the same way with their own
// signals.
QVariantMap UserService::currentUserMap() const
{
    return detail::entityMap(m_currentUser);
}

QVariantMap UserService::personalInfoMap() const
{
    return detail::entityMap(m_personalInfo);
}

QVariantMap UserService::activeUserPlanMap() const
{
    return detail::entityMap(m_activeUserPlan);
}

QVariantMap UserService::trafficQuotaMap() const
{
    return detail::entityMap(m_trafficQuota);
}

} // namespace tavix
