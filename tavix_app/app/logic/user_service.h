/*
 * Keeps the account's cached state behind const getters and parameterless change signals, and
 * declares the coroutines that load or change it through the auth and user repositories. Each list
 * exists twice, as plain models for C++ callers and as an EntityListModel for QML. Work that
 * outlives its context is recognised by Generation tokens, and separate counters for sign-outs,
 * tickets and messages mean that advancing one leaves tokens of the others current. Requests with
 * an OnError parameter leave the wording of a failure to the caller, which also gets the result
 * through the returned task.
 */
#pragma once

#include "domain/src/entity/coupon_model.h"
#include "domain/src/entity/invite_user_model.h"
#include "domain/src/entity/message_model.h"
#include "domain/src/entity/personal_info_model.h"
#include "domain/src/entity/ticket_model.h"
#include "domain/src/entity/traffic_quota_model.h"
#include "domain/src/entity/user_detail_model.h"
#include "domain/src/entity/user_plan_model.h"
#include "domain/src/repositories/auth_repository.h"
#include "domain/src/repositories/request_map.h"
#include "domain/src/repositories/user_repository.h"
#include "shared/async/generation.h"
#include "shared/async/shared_op.h"
#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/app/logic/vpn/vpn_account.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace tavix {

class AccountNotifications;
class AppEventSink;
class NavigationService;
class TimerService;

// The signed-in account for the whole signed-in part of the client: its data as
// observables, sign-out and forced re-login, coupons, invited users, password
// change and support tickets. Signing out returns every piece of account data
// to its initial value, so the next account never sees the previous one's.
class UserService final : public VpnAccount {
    Q_OBJECT
    Q_PROPERTY(bool isAuth READ hasActiveSession NOTIFY isAuthChanged)
    Q_PROPERTY(bool isLoadingInitData READ isLoadingInitData NOTIFY isLoadingInitDataChanged)
    Q_PROPERTY(bool isErrorInitData READ isErrorInitData NOTIFY isErrorInitDataChanged)
    Q_PROPERTY(QVariantMap currentUser READ currentUserMap NOTIFY currentUserChanged)
    Q_PROPERTY(bool isUserActive READ isUserActive NOTIFY isUserActiveChanged)
    Q_PROPERTY(QVariantMap personalInfo READ personalInfoMap NOTIFY personalInfoChanged)
    Q_PROPERTY(QString currentIp READ currentIp NOTIFY currentIpChanged)
    Q_PROPERTY(QString currentCountry READ currentCountry NOTIFY currentCountryChanged)
    Q_PROPERTY(QVariantMap activeUserPlan READ activeUserPlanMap NOTIFY activeUserPlanChanged)
    Q_PROPERTY(bool isUserPlanFree READ isUserPlanFree NOTIFY isUserPlanFreeChanged)
    Q_PROPERTY(QVariantMap trafficQuota READ trafficQuotaMap NOTIFY trafficQuotaChanged)
    Q_PROPERTY(EntityListModel* couponsList READ couponsModel CONSTANT)
    Q_PROPERTY(EntityListModel* inviteUsers READ inviteUsersModel CONSTANT)
    Q_PROPERTY(bool isLoadingInviteUsers READ isLoadingInviteUsers NOTIFY isLoadingInviteUsersChanged)
    Q_PROPERTY(bool isLoadingMoreInviteUsers READ isLoadingMoreInviteUsers NOTIFY isLoadingMoreInviteUsersChanged)
    Q_PROPERTY(bool hasInviteUsersError READ hasInviteUsersError NOTIFY hasInviteUsersErrorChanged)
    Q_PROPERTY(bool hasMoreInviteUsers READ hasMoreInviteUsers NOTIFY hasMoreInviteUsersChanged)
    Q_PROPERTY(EntityListModel* ticketsList READ ticketsModel CONSTANT)
    Q_PROPERTY(EntityListModel* messageTicketList READ messagesModel CONSTANT)
    Q_PROPERTY(bool isLoadingMessagesTicket READ isLoadingMessagesTicket NOTIFY isLoadingMessagesTicketChanged)

public:
    using OnError = RequestFailureHandler::OnError;

    static constexpr int inviteUsersPageSize = 25;
    // The comment on newCouponCode quotes this number, so the two have to change together.
    static constexpr int couponCodeLength = 14;

    // The repositories are held by shared ownership. The five reference parameters are kept as
    // plain references, so those objects must outlive this one, including any coroutine still
    // suspended in it. Only the QObject parent may be null.
    UserService(std::shared_ptr<AuthRepository> auth, std::shared_ptr<UserRepository> user,
                RequestFailureHandler& requests, AccountNotifications& notifications, AppEventSink& events,
                NavigationService& navigation, TimerService& timers, QObject* parent = nullptr);
    ~UserService() override;

    // Static because it is the default initializer of m_personalInfo, which runs before the
    // constructor body and cannot depend on a finished object.
    static PersonalInfoModel initialPersonalInfo();
    // 14 letters and digits from the system's secure generator.
    static QString newCouponCode();
    // The "where" of a ticket search: none for an empty text.
    static QString ticketsFilter(const QString& searchText);

    // A QCoro task starts running as soon as the method is called, not when it is awaited. State
    // may therefore change, and signals fire, before the caller gets the task back.
    QCoro::Task<> init();
    QCoro::Task<> fetchIsAuth();
    QCoro::Task<> fetchUser();
    // This and fetchTrafficQuota, together with the getters isAuth and trafficQuota, override
    // VpnAccount, so code holding only that interface reaches them. Changing a signature here
    // means changing the interface too.
    QCoro::Task<> fetchPersonalInfo() override;
    QCoro::Task<> fetchActivePlan();
    QCoro::Task<bool> fetchTrafficQuota() override;
    QCoro::Task<> fetchCouponsList();

    // Every caller during one sign-out shares its run and result.
    QCoro::Task<bool> logout();
    QCoro::Task<> forceReauth();

    // Parameters of these coroutines are taken by value on purpose: the coroutine frame then owns
    // the callback, strings and maps while it is suspended. A const reference could dangle once
    // the caller has returned.
    QCoro::Task<bool> setCoupon(OnError onError);
    // With refresh true the list is loaded anew, as UserStore does for its first load; with false,
    // which is what its load-more call passes, the next page is wanted.
    QCoro::Task<> fetchInviteUsers(bool refresh = false);
    // The new password comes before the old one. Both are QString, so swapped arguments still
    // compile and would send the wrong values.
    QCoro::Task<bool> recoveryPassword(QString newPassword, QString oldPassword, OnError onError);
    // True only when the confirmation e-mail was sent.
    QCoro::Task<bool> deleteAccount();
    QCoro::Task<bool> updateSubscriptionAutoRenewal(bool autoRenewal, OnError onError, qint64 userSubscriptionId);

    // The default empty text means an unfiltered list, as ticketsFilter yields no condition for
    // it.
    QCoro::Task<> fetchTickets(QString searchTicketText = {});
    // UserStore reads a returned model with id 0 as "nothing loaded" and does not open the chat,
    // so a failure must not return the id that was passed in.
    QCoro::Task<TicketModel> fetchDetailsTicket(TicketModel ticket, OnError onError);
    QCoro::Task<> fetchMessagesSelectedTicket(qint64 ticketId, bool isUpdate = false);
    // UserStore also puts the id into the body as "ticket_id"; the two values have to name the
    // same ticket.
    QCoro::Task<bool> setMessage(BodyMap body, qint64 ticketId, OnError onError);
    QCoro::Task<bool> setTicket(BodyMap body, OnError onError);

    // Unlike the setters for user, plan and lists, these three are public, so code outside the
    // class can drive the flags.
    void setLoadingInitData(bool value);
    void setErrorInitData(bool value);
    void setLoadingMessageTicket(bool value);

    // Gives the same answer as isAuth(); this is the name the isAuth property reads, while
    // isAuth() serves VpnAccount.
    bool hasActiveSession() const { return m_isAuth; }
    bool isAuth() const override { return m_isAuth; }
    bool isLoadingInitData() const { return m_isLoadingInitData; }
    bool isErrorInitData() const { return m_isErrorInitData; }
    // The getters that return a reference expose the member itself. Its content can change during
    // any co_await, a sign-out included, so copy what has to stay the same across a suspension.
    const UserDetailModel& currentUser() const { return m_currentUser; }
    bool isUserActive() const { return m_isUserActive; }
    const PersonalInfoModel& personalInfo() const { return m_personalInfo; }
    QString currentIp() const { return m_currentIp; }
    QString currentCountry() const { return m_currentCountry; }
    const UserPlanModel& activeUserPlan() const { return m_activeUserPlan; }
    bool isUserPlanFree() const { return m_isUserPlanFree; }
    TrafficQuotaModel trafficQuota() const override { return m_trafficQuota; }
    const QList<CouponModel>& couponsList() const { return m_coupons; }
    const QList<InviteUserModel>& inviteUsers() const { return m_inviteUsers; }
    bool isLoadingInviteUsers() const { return m_isLoadingInviteUsers; }
    bool isLoadingMoreInviteUsers() const { return m_isLoadingMoreInviteUsers; }
    bool hasInviteUsersError() const { return m_hasInviteUsersError; }
    bool hasMoreInviteUsers() const { return m_hasMoreInviteUsers; }
    const QList<TicketModel>& ticketsList() const { return m_tickets; }
    const QList<MessageModel>& messageTicketList() const { return m_messages; }
    bool isLoadingMessagesTicket() const { return m_isLoadingMessagesTicket; }

    QVariantMap currentUserMap() const;
    QVariantMap personalInfoMap() const;
    QVariantMap activeUserPlanMap() const;
    QVariantMap trafficQuotaMap() const;
    // The properties for these four models are CONSTANT: QML reads each pointer once, so the
    // object must stay the same for the service's lifetime and only its rows may change.
    EntityListModel* couponsModel() const { return m_couponsModel; }
    EntityListModel* inviteUsersModel() const { return m_inviteUsersModel; }
    EntityListModel* ticketsModel() const { return m_ticketsModel; }
    EntityListModel* messagesModel() const { return m_messagesModel; }

signals:
    // None of these signals carries a value; a listener reads the getter afterwards. UserStore
    // also depends on this, since it relays most of them through a table of parameterless member
    // pointers, where a signal with an argument would not compile.
    void isAuthChanged();
    void isLoadingInitDataChanged();
    void isErrorInitDataChanged();
    void currentUserChanged();
    void isUserActiveChanged();
    void personalInfoChanged();
    void currentIpChanged();
    void currentCountryChanged();
    void activeUserPlanChanged();
    void isUserPlanFreeChanged();
    void trafficQuotaChanged();
    void isLoadingInviteUsersChanged();
    void isLoadingMoreInviteUsersChanged();
    void hasInviteUsersErrorChanged();
    void hasMoreInviteUsersChanged();
    void isLoadingMessagesTicketChanged();

private:
    QCoro::Task<bool> runLogout();
    QCoro::Task<> loadInviteUsers(int page);
    // Every per-user observable back to its initial value; inside the sign-out's
    // action.
    void clearAccount();
    void setUser(const UserDetailModel& user);
    void setPlan(const UserPlanModel& plan);
    void setCoupons(QList<CouponModel> coupons);
    void setInviteUsers(QList<InviteUserModel> users);
    void setTickets(QList<TicketModel> tickets);
    void setMessages(QList<MessageModel> messages);
    // Whether a reply that started under `token` still belongs to the signed-in
    // account.
    bool sameSession(Generation::Token token) const { return m_logoutGeneration.isCurrent(token); }

    std::shared_ptr<AuthRepository> m_auth;
    std::shared_ptr<UserRepository> m_user;
    RequestFailureHandler& m_requests;
    AccountNotifications& m_notifications;
    AppEventSink& m_events;
    NavigationService& m_navigation;
    TimerService& m_timers;

    bool m_isAuth = false;
    // Starts true, so a view bound to it shows loading rather than empty account data before the
    // first fetch has run.
    bool m_isLoadingInitData = true;
    bool m_isErrorInitData = false;
    UserDetailModel m_currentUser;
    bool m_isUserActive = false;
    PersonalInfoModel m_personalInfo = initialPersonalInfo();
    QString m_currentIp;
    QString m_currentCountry;
    UserPlanModel m_activeUserPlan;
    // Until a plan is known the account counts as free, so paid features are not shown as
    // available by default.
    bool m_isUserPlanFree = true;
    TrafficQuotaModel m_trafficQuota;
    QList<CouponModel> m_coupons;
    QList<InviteUserModel> m_inviteUsers;
    bool m_isLoadingInviteUsers = false;
    bool m_isLoadingMoreInviteUsers = false;
    bool m_hasInviteUsersError = false;
    // True before anything was loaded: an empty list that has never been fetched is not yet known
    // to be complete.
    bool m_hasMoreInviteUsers = true;
    QList<TicketModel> m_tickets;
    QList<MessageModel> m_messages;
    bool m_isLoadingMessagesTicket = false;

    // These pointers have no default value, unlike the flags above, so the constructor has to set
    // all four before any getter is called.
    EntityListModel* m_couponsModel;
    EntityListModel* m_inviteUsersModel;
    EntityListModel* m_ticketsModel;
    EntityListModel* m_messagesModel;

    // Pages count from 1, not 0.
    int m_inviteUsersPage = 1;
    bool m_isFetchingInviteUsers = false;
    bool m_isLoggingOut = false;
    // A load takes a token before it suspends and passes it to sameSession() afterwards. Once a
    // sign-out has advanced this counter the token is no longer current, and the reply must not be
    // written into the account.
    Generation m_logoutGeneration;
    Generation m_ticketsGeneration;
    Generation m_messagesGeneration;
    Generation::Token m_messagesLoadingOwner = 0;
    // The ticket whose chat the message list shows (its last first load).
    qint64 m_messagesTicketId = 0;
    SharedOp<bool> m_logout;
};

} // namespace tavix
