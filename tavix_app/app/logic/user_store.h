/*
 * Gives the QML pages one object to bind to: they read state through properties, report typed text
 * through one method and start work through invokable calls. Two kinds of state meet here. The
 * values with inline getters sit in fields of this class and are set together with a change
 * signal, while the account, referral and list getters have no field behind them. The longer
 * actions exist twice, as a void call for QML and as a coroutine that C++ can await. The services
 * come in from outside and are only referred to, so they have to outlive the store.
 */
#pragma once

#include "domain/src/entity/ticket_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/errors/remote_exception.h"
#include "shared/state/liveness.h"
#include "tavix_app/app/error_handling/parser_backend_errors.h"
#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/resources/priority_feedback.h"
#include "tavix_app/resources/support_department_type.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavix {

// Declared only, since the header uses these types by pointer, by reference or in a member-pointer
// type; a source file that calls into them has to include their headers itself.
class AppLocalizations;
class FrameScheduler;
class MainService;
class NavigationService;
class TimerService;
class UserService;
class VpnControl;

// The store of the signed-in pages that show or change the account: account, password change,
// referrals, support tickets and their chat. It keeps no account data: the account's properties
// are the service's, read through, and the lists are the service's own models. It adds the form,
// search and chat state of its pages and runs their actions. The pages hold the text fields; each
// binds its text both ways and reports every change through `handleFieldChange`.
class UserStore final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the main shell")
    Q_PROPERTY(QString emailAfterRegistration READ emailAfterRegistration CONSTANT)
    Q_PROPERTY(bool isLoadingInitUser READ isLoadingInitUser NOTIFY isLoadingInitUserChanged)
    Q_PROPERTY(bool isErrorInitUser READ isErrorInitUser NOTIFY isErrorInitUserChanged)
    Q_PROPERTY(QVariantMap currentUser READ currentUser NOTIFY currentUserChanged)
    Q_PROPERTY(QVariantMap personalInfo READ personalInfo NOTIFY personalInfoChanged)
    Q_PROPERTY(bool isUserActive READ isUserActive NOTIFY isUserActiveChanged)
    Q_PROPERTY(QString currentIp READ currentIp NOTIFY currentIpChanged)
    Q_PROPERTY(QString currentCountry READ currentCountry NOTIFY currentCountryChanged)
    Q_PROPERTY(bool isUserPlanFree READ isUserPlanFree NOTIFY isUserPlanFreeChanged)
    Q_PROPERTY(QVariantMap activeUserPlan READ activeUserPlan NOTIFY activeUserPlanChanged)
    Q_PROPERTY(QVariantMap trafficQuota READ trafficQuota NOTIFY trafficQuotaChanged)
    Q_PROPERTY(tavix::EntityListModel* couponsList READ couponsList CONSTANT)
    Q_PROPERTY(tavix::EntityListModel* inviteUsers READ inviteUsers CONSTANT)
    Q_PROPERTY(bool isLoadingInviteUsers READ isLoadingInviteUsers NOTIFY isLoadingInviteUsersChanged)
    Q_PROPERTY(bool isLoadingMoreInviteUsers READ isLoadingMoreInviteUsers NOTIFY isLoadingMoreInviteUsersChanged)
    Q_PROPERTY(bool hasInviteUsersError READ hasInviteUsersError NOTIFY hasInviteUsersErrorChanged)
    Q_PROPERTY(bool hasMoreInviteUsers READ hasMoreInviteUsers NOTIFY hasMoreInviteUsersChanged)
    Q_PROPERTY(tavix::EntityListModel* ticketsList READ ticketsList CONSTANT)
    Q_PROPERTY(tavix::EntityListModel* messageTicketList READ messageTicketList CONSTANT)
    Q_PROPERTY(bool isLoadingMessagesTicket READ isLoadingMessagesTicket NOTIFY isLoadingMessagesTicketChanged)

    Q_PROPERTY(QString oldPasswordText READ oldPasswordText NOTIFY oldPasswordTextChanged)
    Q_PROPERTY(QString oldPasswordError READ oldPasswordError NOTIFY oldPasswordErrorChanged)
    Q_PROPERTY(QString newPasswordText READ newPasswordText NOTIFY newPasswordTextChanged)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY newPasswordErrorChanged)
    Q_PROPERTY(QString confirmNewPasswordText READ confirmNewPasswordText NOTIFY confirmNewPasswordTextChanged)
    Q_PROPERTY(QString confirmNewPasswordError READ confirmNewPasswordError NOTIFY confirmNewPasswordErrorChanged)
    // A password change is on its way: a second one is dropped.
    Q_PROPERTY(bool isChangingPassword READ isChangingPassword NOTIFY isChangingPasswordChanged)

    Q_PROPERTY(bool isRefreshTickets READ isRefreshTickets NOTIFY isRefreshTicketsChanged)
    Q_PROPERTY(QString searchTicketText READ searchTicketText NOTIFY searchTicketTextChanged)
    Q_PROPERTY(QVariantMap selectedTicket READ selectedTicketMap NOTIFY selectedTicketChanged)
    Q_PROPERTY(tavix::PriorityFeedback::Value selectedPriority READ selectedPriority NOTIFY selectedPriorityChanged)
    Q_PROPERTY(tavix::SupportDepartmentType::Value selectedDepartment READ selectedDepartment
                   NOTIFY selectedDepartmentChanged)
    Q_PROPERTY(QString ticketSubjectText READ ticketSubjectText NOTIFY ticketSubjectTextChanged)
    Q_PROPERTY(QString ticketSubjectError READ ticketSubjectError NOTIFY ticketSubjectErrorChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY messageTextChanged)
    Q_PROPERTY(QString messageError READ messageError NOTIFY messageErrorChanged)
    Q_PROPERTY(bool isCreatingTicket READ isCreatingTicket NOTIFY isCreatingTicketChanged)
    Q_PROPERTY(bool isSendingMessage READ isSendingMessage NOTIFY isSendingMessageChanged)

public:
    // Tells `handleFieldChange` which of the six texts changed. Five of them have an error string
    // beside them; `searchTicket` has none. QML can read these values through the type name
    // although it cannot create a store.
    enum class Field { oldPassword, newPassword, confirmNewPassword, searchTicket, ticketSubject, message };
    Q_ENUM(Field)

    struct Collaborators {
        // The first five end up as references in the store, so they must point to live objects
        // when the constructor runs, although the defaults here are null. Setting the members by
        // name also keeps six pointers from being passed in the wrong order.
        UserService* userService = nullptr;
        VpnControl* vpnService = nullptr;
        MainService* mainService = nullptr;
        NavigationService* navigation = nullptr;
        TimerService* timers = nullptr;
        // The one collaborator that the store keeps as a pointer, so its type still allows for
        // none.
        FrameScheduler* frames = nullptr;
    };

    static constexpr std::chrono::seconds ticketsDelay{1};

    // Takes the e-mail by value and keeps it in a const member, so it is settled here for the
    // store's whole life.
    UserStore(Collaborators collaborators, QString emailAfterRegistration, QObject* parent = nullptr);
    ~UserStore() override;

    // Cannot change after construction, which is why its property is CONSTANT and has no change
    // signal.
    const QString& emailAfterRegistration() const { return m_emailAfterRegistration; }
    // Gives C++ callers a read-only view of the same service that the store works with; the
    // reference is good only as long as that service.
    const UserService& userService() const { return m_service; }
    bool isLoadingInitUser() const;
    bool isErrorInitUser() const;
    // The maps are returned by value, so QML gets a snapshot: writing to a key there changes
    // nothing here, and a change of one entry reaches a binding only when the whole map is read
    // again after the signal.
    QVariantMap currentUser() const;
    QVariantMap personalInfo() const;
    bool isUserActive() const;
    QString currentIp() const;
    QString currentCountry() const;
    bool isUserPlanFree() const;
    QVariantMap activeUserPlan() const;
    QVariantMap trafficQuota() const;
    // CONSTANT covers the pointer, not the rows. A view binds to the model once and then follows
    // the model's own signals, so returning a different model later would go unnoticed by the
    // pages.
    EntityListModel* couponsList() const;
    EntityListModel* inviteUsers() const;
    bool isLoadingInviteUsers() const;
    bool isLoadingMoreInviteUsers() const;
    bool hasInviteUsersError() const;
    bool hasMoreInviteUsers() const;
    EntityListModel* ticketsList() const;
    EntityListModel* messageTicketList() const;
    bool isLoadingMessagesTicket() const;

    // These getters return references to the fields, so the text behind them changes with the next
    // edit. Code that needs the value as it was before a `co_await` has to copy it first.
    const QString& oldPasswordText() const { return m_oldPasswordText; }
    const QString& oldPasswordError() const { return m_oldPasswordError; }
    const QString& newPasswordText() const { return m_newPasswordText; }
    const QString& newPasswordError() const { return m_newPasswordError; }
    const QString& confirmNewPasswordText() const { return m_confirmNewPasswordText; }
    const QString& confirmNewPasswordError() const { return m_confirmNewPasswordError; }
    bool isChangingPassword() const { return m_isChangingPassword; }
    bool isRefreshTickets() const { return m_isRefreshTickets; }
    const QString& searchTicketText() const { return m_searchTicketText; }
    const TicketModel& selectedTicket() const { return m_selectedTicket; }
    // QML reads this map under the property name `selectedTicket`, while C++ uses the entity from
    // the getter above; `selectedTicketChanged` announces both.
    QVariantMap selectedTicketMap() const;
    PriorityFeedback::Value selectedPriority() const { return m_selectedPriority; }
    SupportDepartmentType::Value selectedDepartment() const { return m_selectedDepartment; }
    const QString& ticketSubjectText() const { return m_ticketSubjectText; }
    const QString& ticketSubjectError() const { return m_ticketSubjectError; }
    const QString& messageText() const { return m_messageText; }
    const QString& messageError() const { return m_messageError; }
    bool isCreatingTicket() const { return m_isCreatingTicket; }
    bool isSendingMessage() const { return m_isSendingMessage; }

    // A field's text changed: the text is copied and the field's error cleared.
    Q_INVOKABLE void handleFieldChange(tavix::UserStore::Field field, const QString& text);

    // The page actions; each runs on its own (the awaitable forms follow).
    Q_INVOKABLE void logout();
    // This call and the next have no awaitable form in the class. Their callers follow the work
    // through the loading, error and has-more properties of the invited users.
    Q_INVOKABLE void fetchInviteUsers();
    Q_INVOKABLE void loadMoreInviteUsers();
    Q_INVOKABLE void setCoupon();
    Q_INVOKABLE void recoveryPassword();
    Q_INVOKABLE void refreshTickets();
    Q_INVOKABLE void handleTaskSearch(const QString& text);
    // `onCreated` runs after the form was popped: it must not capture the page.
    void createTicket(std::function<void()> onCreated);
    // A row of `ticketsList` (its "id" is what counts).
    Q_INVOKABLE void openDetailsTicket(const QVariantMap& ticket);
    Q_INVOKABLE void sendMessage();

    // A member coroutine holds `this` as a plain pointer and does not keep the store alive.
    // Whatever runs after a `co_await` must know that the store still exists before it touches a
    // member.
    QCoro::Task<> logoutTask();
    QCoro::Task<> setCouponTask();
    QCoro::Task<> recoveryPasswordTask();
    QCoro::Task<> refreshTicketsTask();
    // Takes the text by value, unlike the invokable form: the coroutine frame then owns a copy. A
    // reference to the caller's string could dangle as soon as the coroutine is suspended and the
    // caller returns.
    QCoro::Task<> handleTaskSearchTask(QString text);
    // The callback is moved or copied into the frame for the same reason. `std::function` is no
    // type that QML can pass, so both forms of this action are for C++ callers.
    QCoro::Task<> createTicketTask(std::function<void()> onCreated);
    // Takes the entity where the invokable form takes a row's map, so the conversion has to happen
    // before this coroutine starts.
    QCoro::Task<> openDetailsTicketTask(TicketModel ticket);
    QCoro::Task<> sendMessageTask();

    Q_INVOKABLE void openRecoveryView();
    Q_INVOKABLE void openCreateTicket();
    // The property has no WRITE accessor, so a page cannot assign the priority and has to call
    // this; the same holds for the department below.
    Q_INVOKABLE void changeSelectedPriority(tavix::PriorityFeedback::Value priority);
    Q_INVOKABLE void changeSelectedDepartment(tavix::SupportDepartmentType::Value department);

signals:
    // No field of this class holds the values behind the signals from here to
    // `isLoadingMessagesTicketChanged`, so `setText` and `setFlag` cannot raise them. Unless they
    // are emitted when the service changes, a bound page goes on showing the old value.
    void isLoadingInitUserChanged();
    void isErrorInitUserChanged();
    void currentUserChanged();
    void personalInfoChanged();
    void isUserActiveChanged();
    void currentIpChanged();
    void currentCountryChanged();
    void isUserPlanFreeChanged();
    void activeUserPlanChanged();
    void trafficQuotaChanged();
    void isLoadingInviteUsersChanged();
    void isLoadingMoreInviteUsersChanged();
    void hasInviteUsersErrorChanged();
    void hasMoreInviteUsersChanged();
    void isLoadingMessagesTicketChanged();

    // The signals for the store's own fields carry no argument, and a binding reads the getter
    // again. This also gives them the one member-pointer type that `setText` and `setFlag` accept;
    // a signal with a parameter would not fit.
    void oldPasswordTextChanged();
    void oldPasswordErrorChanged();
    void newPasswordTextChanged();
    void newPasswordErrorChanged();
    void confirmNewPasswordTextChanged();
    void confirmNewPasswordErrorChanged();
    void isChangingPasswordChanged();
    void isRefreshTicketsChanged();
    void searchTicketTextChanged();
    void selectedTicketChanged();
    void selectedPriorityChanged();
    void selectedDepartmentChanged();
    void ticketSubjectTextChanged();
    void ticketSubjectErrorChanged();
    void messageTextChanged();
    void messageErrorChanged();
    void isCreatingTicketChanged();
    void isSendingMessageChanged();

    // A message was sent: the chat scrolls to its start (offset 0, 200 ms, ease-in).
    void scrollChatToTop();

private:
    void forwardServiceSignals();
    void onUserActiveChanged();
    QCoro::Task<> showInactiveAccountDialog();
    void showRegistrationDialog();
    void _clearPasswords();
    void _clearCreatedParameters();
    void _clearSendMessageParameters(bool isUpdate = false);
    void _showRemoteError(const RemoteException& failure, const QString& fallback,
                          const ParserBackendErrors::Overrides& errorCodeOverrides = {});
    // An error callback that reports through `_showRemoteError` while the store lives.
    using Text = QString (AppLocalizations::*)() const;
    // Takes a pointer to the text's getter rather than the text, so the wording can be looked up
    // when a failure arrives. The result has the same type as `RequestFailureHandler::OnError` and
    // can serve as the handler of a wrapped request.
    std::function<void(const RemoteException&)> reportingTo(Text fallback, ParserBackendErrors::Overrides overrides = {});

    // The field and its signal are passed separately and nothing ties them together: a call with
    // another property's signal still compiles, and the page bound to the right one is not told.
    // Check the pair whenever a field is added.
    void setText(QString& field, const QString& value, void (UserStore::*signal)());
    // The counterpart for the busy flags, with the same need to pair each flag with its own
    // signal.
    void setFlag(bool& field, bool value, void (UserStore::*signal)());
    void setSelectedTicket(const TicketModel& ticket);

    // Not owned. The references cannot be rebound, so one store stays with the same services until
    // it is destroyed.
    UserService& m_service;
    VpnControl& m_vpn;
    MainService& m_main;
    NavigationService& m_navigation;
    TimerService& m_timers;
    FrameScheduler* m_frames;
    const QString m_emailAfterRegistration;

    QString m_oldPasswordText;
    QString m_oldPasswordError;
    QString m_newPasswordText;
    QString m_newPasswordError;
    QString m_confirmNewPasswordText;
    QString m_confirmNewPasswordError;
    bool m_isChangingPassword = false;
    bool m_isRefreshTickets = false;
    QString m_searchTicketText;
    TicketModel m_selectedTicket;
    // A new store starts with no priority and no department chosen, both marked by `empty` and not
    // by a separate flag.
    PriorityFeedback::Value m_selectedPriority = PriorityFeedback::empty;
    SupportDepartmentType::Value m_selectedDepartment = SupportDepartmentType::empty;
    QString m_ticketSubjectText;
    QString m_ticketSubjectError;
    QString m_messageText;
    QString m_messageError;
    bool m_isCreatingTicket = false;
    bool m_isSendingMessage = false;
    // A ticket's details are being loaded for its chat: further row taps are dropped.
    bool m_isOpeningTicket = false;
    // Declared last and therefore destroyed first among the members: whatever its end sets off
    // happens while the other fields still exist.
    Liveness m_alive;
};

}  // namespace tavix
