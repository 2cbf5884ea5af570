/*
 * Turns the user's actions on the account, password and support ticket pages into calls on
 * UserService, and keeps the form state those pages edit. Account data is not copied: getters read
 * the service, and its change signals are relayed under this class's names. Public actions spawn a
 * coroutine and return at once, while results come back as changed properties, navigation or snack
 * bars. Because the store can be destroyed while a coroutine waits, each continuation checks a
 * liveness token before touching members, or works on references taken beforehand, and stored
 * callbacks hold a QPointer.
 */
#include "tavix_app/app/logic/user_store.h"

#include "shared/async/spawn.h"
#include "shared/async/timer_service.h"
#include "shared/log/log.h"
#include "shared/state/action_scope.h"
#include "shared/state/on_scope_end.h"
#include "tavix_app/app/logic/detached_dialog.h"
#include "tavix_app/app/logic/frame_scheduler.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/vpn_control.h"
#include "tavix_app/l10n/app_localizations.h"
#include "tavix_app/resources/app_methods.h"

#include <QPointer>

namespace tavix {

namespace {

const QString logName = QStringLiteral("UserStore");
const QString passwordsNotEqualsKey = QStringLiteral("passwordsNotEquals");

// Turns a mandatory pointer from Collaborators into a reference, so the rest of the class needs no
// null checks. Callers must pass non-null: Q_ASSERT checks this only in builds with assertions
// enabled.
template <typename T>
T& required(T* collaborator)
{
    Q_ASSERT(collaborator != nullptr);
    return *collaborator;
}

}  // namespace

// The services are borrowed and must outlive the store. Only frames may be null, in which case the
// registration dialog is never scheduled.
UserStore::UserStore(Collaborators collaborators, QString emailAfterRegistration, QObject* parent)
    : QObject(parent),
      m_service(required(collaborators.userService)),
      m_vpn(required(collaborators.vpnService)),
      m_main(required(collaborators.mainService)),
      m_navigation(required(collaborators.navigation)),
      m_timers(required(collaborators.timers)),
      m_frames(collaborators.frames),
      m_emailAfterRegistration(std::move(emailAfterRegistration))
{
    // Qt calls slots in connection order, so with this call first, views bound to isUserActive are
    // notified before onUserActiveChanged starts the dialog.
    forwardServiceSignals();
    connect(&m_service, &UserService::isUserActiveChanged, this, &UserStore::onUserActiveChanged);
    if (m_frames != nullptr) {
        // The dialog waits for the next frame instead of opening from inside the constructor. The
        // store may be gone by then, hence the QPointer.
        m_frames->afterNextFrame([store = QPointer<UserStore>(this)]() {
            if (store) {
                store->showRegistrationDialog();
            }
        });
    }
}

UserStore::~UserStore() = default;

void UserStore::forwardServiceSignals()
{
    // Each row links a service signal to the signal this class exposes, and some names differ:
    // isLoadingInitDataChanged arrives as isLoadingInitUserChanged. A new pass-through property
    // needs a row here, or its bindings keep showing the old value.
    const std::pair<void (UserService::*)(), void (UserStore::*)()> pairs[] = {
        {&UserService::isLoadingInitDataChanged, &UserStore::isLoadingInitUserChanged},
        {&UserService::isErrorInitDataChanged, &UserStore::isErrorInitUserChanged},
        {&UserService::currentUserChanged, &UserStore::currentUserChanged},
        {&UserService::personalInfoChanged, &UserStore::personalInfoChanged},
        {&UserService::isUserActiveChanged, &UserStore::isUserActiveChanged},
        {&UserService::currentIpChanged, &UserStore::currentIpChanged},
        {&UserService::currentCountryChanged, &UserStore::currentCountryChanged},
        {&UserService::isUserPlanFreeChanged, &UserStore::isUserPlanFreeChanged},
        {&UserService::activeUserPlanChanged, &UserStore::activeUserPlanChanged},
        {&UserService::trafficQuotaChanged, &UserStore::trafficQuotaChanged},
        {&UserService::isLoadingInviteUsersChanged, &UserStore::isLoadingInviteUsersChanged},
        {&UserService::isLoadingMoreInviteUsersChanged, &UserStore::isLoadingMoreInviteUsersChanged},
        {&UserService::hasInviteUsersErrorChanged, &UserStore::hasInviteUsersErrorChanged},
        {&UserService::hasMoreInviteUsersChanged, &UserStore::hasMoreInviteUsersChanged},
        {&UserService::isLoadingMessagesTicketChanged, &UserStore::isLoadingMessagesTicketChanged},
    };
    for (const auto& [from, to] : pairs) {
        connect(&m_service, from, this, to);
    }
}

// These getters hold no copy, so they are right at any moment, even between a change in the
// service and the relayed signal.
bool UserStore::isLoadingInitUser() const { return m_service.isLoadingInitData(); }
bool UserStore::isErrorInitUser() const { return m_service.isErrorInitData(); }
QVariantMap UserStore::currentUser() const { return m_service.currentUserMap(); }
QVariantMap UserStore::personalInfo() const { return m_service.personalInfoMap(); }
bool UserStore::isUserActive() const { return m_service.isUserActive(); }
QString UserStore::currentIp() const { return m_service.currentIp(); }
QString UserStore::currentCountry() const { return m_service.currentCountry(); }
bool UserStore::isUserPlanFree() const { return m_service.isUserPlanFree(); }
QVariantMap UserStore::activeUserPlan() const { return m_service.activeUserPlanMap(); }
QVariantMap UserStore::trafficQuota() const { return m_service.trafficQuotaMap(); }
EntityListModel* UserStore::couponsList() const { return m_service.couponsModel(); }
EntityListModel* UserStore::inviteUsers() const { return m_service.inviteUsersModel(); }
bool UserStore::isLoadingInviteUsers() const { return m_service.isLoadingInviteUsers(); }
bool UserStore::isLoadingMoreInviteUsers() const { return m_service.isLoadingMoreInviteUsers(); }
bool UserStore::hasInviteUsersError() const { return m_service.hasInviteUsersError(); }
bool UserStore::hasMoreInviteUsers() const { return m_service.hasMoreInviteUsers(); }
EntityListModel* UserStore::ticketsList() const { return m_service.ticketsModel(); }
EntityListModel* UserStore::messageTicketList() const { return m_service.messagesModel(); }
bool UserStore::isLoadingMessagesTicket() const { return m_service.isLoadingMessagesTicket(); }

QVariantMap UserStore::selectedTicketMap() const
{
    return detail::entityMap(m_selectedTicket);
}

// Acts only when the flag is false while a session still exists. The session flag must therefore
// already be false when a sign-out's change arrives here, otherwise signing out would open the
// dialog.
void UserStore::onUserActiveChanged()
{
    // Signing out clears the account, the flag included: that is no deactivation.
    if (m_service.isUserActive() || !m_service.hasActiveSession()) {
        return;
    }
    spawn(showInactiveAccountDialog(), logName);
}

QCoro::Task<> UserStore::showInactiveAccountDialog()
{
    const AppLocalizations* texts = AppLocalizations::of();
    if (texts == nullptr) {
        co_return;
    }
    // Taken before suspending, because m_alive itself cannot be read once the store is destroyed.
    // The token stays valid in the coroutine frame.
    const LivenessToken alive = m_alive.token();
    DialogRequest request{NavigationService::errorDialogComponent,
                          {{QStringLiteral("title"), texts->userNonActiveTitle()},
                           {QStringLiteral("message"), texts->userNonActiveMessage()}},
                          false};
    co_await m_navigation.showAlertDialog(std::move(request));
    // A sign-out that came meanwhile closed the dialog by leaving the page.
    if (alive && m_service.hasActiveSession()) {
        // Awaited rather than spawned, so the sign-out is part of this task. The session is
        // checked again just before, which avoids a second sign-out after one that happened while
        // the dialog was open.
        co_await logoutTask();
    }
}

// Does nothing when no registration address was given, as after an ordinary sign-in. Otherwise the
// sentence is passed in three parts so that the dialog can highlight the address between the two
// texts.
void UserStore::showRegistrationDialog()
{
    const AppLocalizations* texts = AppLocalizations::of();
    if (m_emailAfterRegistration.isEmpty() || texts == nullptr) {
        return;
    }
    DialogRequest request{QStringLiteral("RegistrationDialog"),
                          {{QStringLiteral("leadingText"), texts->youAuthorizedLike()},
                           {QStringLiteral("highlightedText"), m_emailAfterRegistration},
                           {QStringLiteral("trailingText"), texts->passwordWasSendOnEmail()}},
                          true};
    showDetachedDialog(m_navigation, std::move(request), logName);
}

// Stores the text and drops that field's own error within one action. Validation writes the same
// error to both new password fields, so editing one leaves the other's message until it is edited
// or the form is submitted again.
void UserStore::handleFieldChange(Field field, const QString& text)
{
    runInAction([&]() {
        switch (field) {
        case Field::oldPassword:
            setText(m_oldPasswordText, text, &UserStore::oldPasswordTextChanged);
            setText(m_oldPasswordError, {}, &UserStore::oldPasswordErrorChanged);
            break;
        case Field::newPassword:
            setText(m_newPasswordText, text, &UserStore::newPasswordTextChanged);
            setText(m_newPasswordError, {}, &UserStore::newPasswordErrorChanged);
            break;
        case Field::confirmNewPassword:
            setText(m_confirmNewPasswordText, text, &UserStore::confirmNewPasswordTextChanged);
            setText(m_confirmNewPasswordError, {}, &UserStore::confirmNewPasswordErrorChanged);
            break;
        // Only stores the text; the search is started by handleTaskSearch, which needs this value
        // to be up to date when its pause ends. There is no error to reset.
        case Field::searchTicket:
            setText(m_searchTicketText, text, &UserStore::searchTicketTextChanged);
            break;
        case Field::ticketSubject:
            setText(m_ticketSubjectText, text, &UserStore::ticketSubjectTextChanged);
            setText(m_ticketSubjectError, {}, &UserStore::ticketSubjectErrorChanged);
            break;
        case Field::message:
            setText(m_messageText, text, &UserStore::messageTextChanged);
            setText(m_messageError, {}, &UserStore::messageErrorChanged);
            break;
        }
    });
}

void UserStore::logout()
{
    spawn(logoutTask(), logName);
}

void UserStore::fetchInviteUsers()
{
    // True asks for a fresh list, while loadMoreInviteUsers passes false to continue the current
    // one.
    spawn(m_service.fetchInviteUsers(true), logName);
}

void UserStore::loadMoreInviteUsers()
{
    spawn(m_service.fetchInviteUsers(false), logName);
}

void UserStore::setCoupon()
{
    spawn(setCouponTask(), logName);
}

void UserStore::recoveryPassword()
{
    spawn(recoveryPasswordTask(), logName);
}

void UserStore::refreshTickets()
{
    spawn(refreshTicketsTask(), logName);
}

void UserStore::handleTaskSearch(const QString& text)
{
    spawn(handleTaskSearchTask(text), logName);
}

void UserStore::createTicket(std::function<void()> onCreated)
{
    spawn(createTicketTask(std::move(onCreated)), logName);
}

void UserStore::openDetailsTicket(const QVariantMap& ticket)
{
    // Only the id is taken from the QML map, since the details are fetched again before the chat
    // opens. A map without an id gives 0.
    TicketModel model;
    model.id = ticket.value(QStringLiteral("id")).toLongLong();
    spawn(openDetailsTicketTask(model), logName);
}

void UserStore::sendMessage()
{
    spawn(sendMessageTask(), logName);
}

// Disconnects the VPN first, while the account is still signed in, and goes to the sign-in page
// only if the service reports success. After a failed sign-out the user stays where they are, with
// the tunnel already down.
QCoro::Task<> UserStore::logoutTask()
{
    // The shell (and this store) may be gone once the sign-out is through.
    UserService& service = m_service;
    MainService& main = m_main;
    NavigationService& navigation = m_navigation;
    if (m_vpn.status() == VPNStatus::connected) {
        co_await m_vpn.disconnectRequest();
    }
    const bool signedOut = co_await service.logout();
    if (signedOut) {
        navigation.go(QStringLiteral("/auth"));
        main.setNavigationBlock(SidebarItems::home, 0);
    }
}

QCoro::Task<> UserStore::setCouponTask()
{
    // The boolean result is not needed here: a failure is reported through this callback.
    auto onError = reportingTo(&AppLocalizations::couponError);
    co_await m_service.setCoupon(std::move(onError));
}

// Validates both entries, sends the change and clears the form only on success, so that after a
// failure the typed values are still there for another try.
QCoro::Task<> UserStore::recoveryPasswordTask()
{
    // Two changes in a row would both change the password, and the second would then report a
    // wrong current password for a change that happened.
    if (m_isChangingPassword) {
        co_return;
    }
    runInAction([this]() {
        // One result goes into both error fields. Entries "abc1" and "abc2" differ, so both get
        // passwordsNotEquals and the rules are not checked; equal entries both get the verdict of
        // validatePassword, where an empty string means valid.
        const QString error = m_newPasswordText == m_confirmNewPasswordText
                                  ? app_methods::validatePassword(m_newPasswordText)
                                  : passwordsNotEqualsKey;
        setText(m_newPasswordError, error, &UserStore::newPasswordErrorChanged);
        setText(m_confirmNewPasswordError, error, &UserStore::confirmNewPasswordErrorChanged);
    });
    if (!m_newPasswordError.isEmpty() || !m_confirmNewPasswordError.isEmpty()) {
        co_return;
    }
    const LivenessToken alive = m_alive.token();
    const AppLocalizations* texts = AppLocalizations::of();
    ParserBackendErrors::Overrides overrides;
    if (texts != nullptr) {
        // In this request a failed authentication means that the current password was wrong, so
        // that code gets its own text instead of the general fallback.
        overrides.insert(QStringLiteral("error.wrong_auth"), texts->errorOldpassword());
    }
    auto onError = reportingTo(&AppLocalizations::passwordChangeError, std::move(overrides));
    // Raised only after validation, so the early returns above have no flag to reset.
    setFlag(m_isChangingPassword, true, &UserStore::isChangingPasswordChanged);
    const bool changed = co_await m_service.recoveryPassword(m_newPasswordText, m_oldPasswordText, std::move(onError));
    if (!alive) {
        co_return;
    }
    setFlag(m_isChangingPassword, false, &UserStore::isChangingPasswordChanged);
    if (!changed) {
        co_return;
    }
    _clearPasswords();
    if (const AppLocalizations* current = AppLocalizations::of()) {
        m_navigation.showSnackBar(current->passwordChanged(), 3, false, SnackBarType::success);
    }
}

// Clears the fields before the page opens and again from the callback given to push, so typed
// passwords do not stay in the store or reappear on the next visit.
void UserStore::openRecoveryView()
{
    _clearPasswords();
    m_navigation.push(QStringLiteral("/recovery_password"), {}, [store = QPointer<UserStore>(this)]() {
        if (store) {
            store->_clearPasswords();
        }
    });
}

void UserStore::_clearPasswords()
{
    runInAction([this]() {
        setText(m_oldPasswordText, {}, &UserStore::oldPasswordTextChanged);
        setText(m_oldPasswordError, {}, &UserStore::oldPasswordErrorChanged);
        setText(m_newPasswordText, {}, &UserStore::newPasswordTextChanged);
        setText(m_newPasswordError, {}, &UserStore::newPasswordErrorChanged);
        setText(m_confirmNewPasswordText, {}, &UserStore::confirmNewPasswordTextChanged);
        setText(m_confirmNewPasswordError, {}, &UserStore::confirmNewPasswordErrorChanged);
    });
}

// The flag covers both the pause and the request. The search text is read after the pause, so
// anything typed during it is included.
QCoro::Task<> UserStore::refreshTicketsTask()
{
    const LivenessToken alive = m_alive.token();
    setFlag(m_isRefreshTickets, true, &UserStore::isRefreshTicketsChanged);
    co_await m_timers.sleep(ticketsDelay);
    if (!alive) {
        co_return;
    }
    co_await m_service.fetchTickets(m_searchTicketText);
    if (alive) {
        setFlag(m_isRefreshTickets, false, &UserStore::isRefreshTicketsChanged);
    }
}

// Debounces typing: each change starts a run, and only a run whose text is still current goes on.
// Typing "a" then "ab" within the delay starts two; the first wakes to find "ab" in the field and
// stops, the second fetches.
QCoro::Task<> UserStore::handleTaskSearchTask(QString text)
{
    const LivenessToken alive = m_alive.token();
    setFlag(m_isRefreshTickets, true, &UserStore::isRefreshTicketsChanged);
    co_await m_timers.sleep(ticketsDelay);
    // A later change owns the search and clears the flag.
    if (!alive || text != m_searchTicketText) {
        co_return;
    }
    co_await m_service.fetchTickets(text);
    if (alive) {
        setFlag(m_isRefreshTickets, false, &UserStore::isRefreshTicketsChanged);
    }
}

void UserStore::openCreateTicket()
{
    _clearCreatedParameters();
    m_navigation.push(QStringLiteral("/create_ticket"), {}, [store = QPointer<UserStore>(this)]() {
        if (store) {
            store->_clearCreatedParameters();
        }
    });
}

// The message text and error are shared with the ticket chat. Without this reset a draft from one
// page would show up in the other, and the previous ticket's choices would be preselected.
void UserStore::_clearCreatedParameters()
{
    runInAction([this]() {
        setState(m_selectedDepartment, SupportDepartmentType::support, [this]() { emit selectedDepartmentChanged(); });
        setState(m_selectedPriority, PriorityFeedback::low, [this]() { emit selectedPriorityChanged(); });
        setText(m_ticketSubjectText, {}, &UserStore::ticketSubjectTextChanged);
        setText(m_ticketSubjectError, {}, &UserStore::ticketSubjectErrorChanged);
        setText(m_messageText, {}, &UserStore::messageTextChanged);
        setText(m_messageError, {}, &UserStore::messageErrorChanged);
    });
}

void UserStore::changeSelectedPriority(PriorityFeedback::Value priority)
{
    setState(m_selectedPriority, priority, [this]() { emit selectedPriorityChanged(); });
}

void UserStore::changeSelectedDepartment(SupportDepartmentType::Value department)
{
    setState(m_selectedDepartment, department, [this]() { emit selectedDepartmentChanged(); });
}

QCoro::Task<> UserStore::createTicketTask(std::function<void()> onCreated)
{
    if (m_isCreatingTicket) {
        co_return;
    }
    const LivenessToken alive = m_alive.token();
    setFlag(m_isCreatingTicket, true, &UserStore::isCreatingTicketChanged);
    // Lowers the flag on every way out, but only if the store still exists. It lives to the end of
    // the coroutine, so a second submit stays blocked while the page is popped and onCreated runs.
    const OnScopeEnd done(alive, [this]() { setFlag(m_isCreatingTicket, false, &UserStore::isCreatingTicketChanged); });
    // The form is copied before the request suspends, so later edits cannot change what is sent.
    // The enum values are converted to the form the request uses.
    const BodyMap body{{QStringLiteral("name"), m_ticketSubjectText},
                       {QStringLiteral("text"), m_messageText},
                       {QStringLiteral("priority"), PriorityFeedback::priority(m_selectedPriority)},
                       {QStringLiteral("department"), SupportDepartmentType::department(m_selectedDepartment)}};
    auto onError = reportingTo(&AppLocalizations::errorTicketWasCreated);
    const bool created = co_await m_service.setTicket(body, std::move(onError));
    if (!alive || !created) {
        co_return;
    }
    // The page is closed before the callback runs, so onCreated acts on the page underneath. The
    // callback is optional.
    m_navigation.pop();
    if (onCreated) {
        onCreated();
    }
}

QCoro::Task<> UserStore::openDetailsTicketTask(TicketModel ticket)
{
    // The push waits for the ticket: a second tap meanwhile would stack a second chat.
    if (m_isOpeningTicket) {
        co_return;
    }
    const LivenessToken alive = m_alive.token();
    m_isOpeningTicket = true;
    TicketModel details;
    {
        // The inner block releases the guard as soon as the details arrive, so loading messages
        // does not block opening another ticket. No co_await lies between this release and the
        // push, so a second tap cannot slip in there.
        const OnScopeEnd opened(alive, [this]() { m_isOpeningTicket = false; });
        auto onError = reportingTo(&AppLocalizations::ticketDetailsLoadFailed);
        details = co_await m_service.fetchDetailsTicket(ticket, std::move(onError));
    }
    // A default TicketModel, with id 0, stands for a failed load; the callback has already been
    // given the chance to report it.
    if (!alive || details.id == 0) {
        co_return;
    }
    // Selected before the push, so the chat page finds its ticket when it is created.
    setSelectedTicket(details);
    m_navigation.push(QStringLiteral("/ticket_chat"), {}, [store = QPointer<UserStore>(this)]() {
        if (store) {
            store->_clearSendMessageParameters(false);
        }
    });
    // Loaded after the push, so the page is already visible while messages arrive. Nothing touches
    // the store after this await, so no liveness check follows.
    co_await m_service.fetchMessagesSelectedTicket(ticket.id);
}

QCoro::Task<> UserStore::sendMessageTask()
{
    const LivenessToken alive = m_alive.token();
    setFlag(m_isSendingMessage, true, &UserStore::isSendingMessageChanged);
    // The id and text are captured before suspending, because both members may change while the
    // request runs. They are compared afterwards to decide what may be cleared.
    const qint64 ticketId = m_selectedTicket.id;
    const QString sentText = m_messageText;
    const BodyMap body{{QStringLiteral("text"), sentText}, {QStringLiteral("ticket_id"), ticketId}};
    bool sent = false;
    {
        // The block ends right after the reply, so the sending flag drops before the input is
        // cleared and the chat scrolled, and also when sending fails.
        const OnScopeEnd done(alive, [this]() {
            setFlag(m_isSendingMessage, false, &UserStore::isSendingMessageChanged);
        });
        auto onError = reportingTo(&AppLocalizations::errorSendMessage);
        sent = co_await m_service.setMessage(body, ticketId, std::move(onError));
    }
    // The user may have moved to another chat meanwhile: its input stays as typed.
    if (!alive || !sent || m_selectedTicket.id != ticketId) {
        co_return;
    }
    // What was typed during the reload's pause is kept.
    if (m_messageText == sentText) {
        _clearSendMessageParameters(true);
    }
    emit scrollChatToTop();
}

// False means the chat is being left, so the selected ticket is dropped too; true follows a sent
// message and keeps it. Both reset the input and the sending flag.
void UserStore::_clearSendMessageParameters(bool isUpdate)
{
    if (!isUpdate) {
        setSelectedTicket(TicketModel{});
    }
    runInAction([this]() {
        setText(m_messageText, {}, &UserStore::messageTextChanged);
        setText(m_messageError, {}, &UserStore::messageErrorChanged);
        setFlag(m_isSendingMessage, false, &UserStore::isSendingMessageChanged);
    });
}

// Shows the parser's text for a failure in a snack bar. The parser may return no message, and then
// nothing is shown; without loaded texts the failure is only logged.
void UserStore::_showRemoteError(const RemoteException& failure, const QString& fallback,
                                 const ParserBackendErrors::Overrides& errorCodeOverrides)
{
    const AppLocalizations* texts = AppLocalizations::of();
    if (texts == nullptr) {
        Log::i(QStringLiteral("No language to report a failed request in"), logName);
        return;
    }
    const std::optional<QString> message =
        ParserBackendErrors::parserRemoteError(failure, *texts, fallback, errorCodeOverrides);
    if (message.has_value()) {
        m_navigation.showSnackBar(*message);
    }
}

// Builds the error callback for a request. The fallback is a pointer to an AppLocalizations
// method, called only when a failure arrives, so the message uses the language active then. The
// callback may outlive the store, in which case it does nothing.
std::function<void(const RemoteException&)> UserStore::reportingTo(Text fallback,
                                                                   ParserBackendErrors::Overrides overrides)
{
    return [store = QPointer<UserStore>(this), fallback, overrides = std::move(overrides)](const RemoteException& failure) {
        const AppLocalizations* texts = AppLocalizations::of();
        if (store && texts != nullptr) {
            store->_showRemoteError(failure, (texts->*fallback)(), overrides);
        }
    };
}

// Passing the signal as a member pointer lets one helper serve every text field. The caller has to
// pair field and signal correctly, since the compiler accepts any parameterless method of this
// class.
void UserStore::setText(QString& field, const QString& value, void (UserStore::*signal)())
{
    setState(field, value, [this, signal]() { (this->*signal)(); });
}

void UserStore::setFlag(bool& field, bool value, void (UserStore::*signal)())
{
    setState(field, value, [this, signal]() { (this->*signal)(); });
}

// All changes of the selected ticket go through here, which keeps selectedTicketChanged tied to
// the write.
void UserStore::setSelectedTicket(const TicketModel& ticket)
{
    setState(m_selectedTicket, ticket, [this]() { emit selectedTicketChanged(); });
}

}  // namespace tavix
