/*
 * Abstract boundary between the use cases and everything kept about one account. Its operations
 * fall into two groups with different contracts. Remote calls complete later and carry their
 * failure inside Either, so a caller checks the result before reading the value. Local settings
 * are read synchronously and written through a task that yields a plain bool, so a failed write
 * shows up only as false. Use cases bind to single members by pointer, which makes a changed
 * signature here change their execute as well.
 */
#pragma once

#include "domain/src/entity/connection_history_model.h"
#include "domain/src/entity/coupon_model.h"
#include "domain/src/entity/device_session_model.h"
#include "domain/src/entity/invite_user_model.h"
#include "domain/src/entity/message_model.h"
#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/personal_info_model.h"
#include "domain/src/entity/server_model.h"
#include "domain/src/entity/ticket_model.h"
#include "domain/src/entity/traffic_quota_model.h"
#include "domain/src/entity/user_detail_model.h"
#include "domain/src/entity/user_plan_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace tavix {

// The account's service operations and the local VPN settings of this installation.
class UserRepository {
public:
    virtual ~UserRepository() = default;

    // Remote.
    virtual QCoro::Task<Either<UserDetailModel>> fetchUser() = 0;
    // FetchActiveUserPlan accepts this answer only when it is a main plan in state 1; otherwise it
    // goes on to fetchUser and chooses among the account's plans.
    virtual QCoro::Task<Either<UserPlanModel>> fetchActiveUserPlan() = 0;
    // The new password comes before the old one. Both are QString, so swapped arguments still
    // compile.
    virtual QCoro::Task<Either<bool>> changePassword(qint64 userId, QString newPassword, QString oldPassword) = 0;
    virtual QCoro::Task<Either<bool>> deleteAccount() = 0;
    virtual QCoro::Task<Either<TrafficQuotaModel>> fetchTrafficQuota() = 0;
    virtual QCoro::Task<Either<PersonalInfoModel>> fetchPersonalInfo() = 0;
    virtual QCoro::Task<Either<QList<DeviceSessionModel>>> fetchDeviceSessions() = 0;
    virtual QCoro::Task<Either<bool>> deleteDeviceSession(qint64 sessionId) = 0;
    virtual QCoro::Task<Either<bool>> deleteOtherDeviceSessions() = 0;
    virtual QCoro::Task<Either<PaginationModel<ConnectionHistoryModel>>> fetchConnectionHistory(
        ConnectionHistoryQueryModel query) = 0;
    // The flag comes before the id; bool and qint64 convert into each other implicitly, so a
    // swapped call can compile unnoticed.
    virtual QCoro::Task<Either<bool>> updateSubscriptionAutoRenewal(bool autoRenewal, qint64 userSubscriptionId) = 0;
    virtual QCoro::Task<Either<PaginationModel<CouponModel>>> fetchCouponsList(QueryMap query) = 0;
    virtual QCoro::Task<Either<bool>> setCoupon(BodyMap body) = 0;
    virtual QCoro::Task<Either<PaginationModel<InviteUserModel>>> fetchInviteUserList(QueryMap query) = 0;
    virtual QCoro::Task<Either<PaginationModel<TicketModel>>> fetchTickets(QueryMap query) = 0;
    virtual QCoro::Task<Either<bool>> createTicket(BodyMap body) = 0;
    virtual QCoro::Task<Either<TicketModel>> fetchTicketDetail(qint64 ticketId) = 0;
    virtual QCoro::Task<Either<PaginationModel<MessageModel>>> fetchTicketMessages(QueryMap query) = 0;
    virtual QCoro::Task<Either<bool>> createMessageTicket(BodyMap body) = 0;

    // Local: readers answer at once, writers complete with the store's success flag.
    virtual bool getKillSwitch() = 0;
    virtual bool getAutoConnect() = 0;
    virtual bool getLastSelected() = 0;
    virtual bool getRecommended() = 0;
    // An empty optional means there is no server to return, so callers must test it before use.
    virtual std::optional<ServerModel> getLastSelectedServer() = 0;
    virtual std::optional<ServerModel> getLastConnectedServer() = 0;
    virtual QCoro::Task<bool> saveKillSwitch(bool value) = 0;
    virtual QCoro::Task<bool> saveAutoConnect(bool value) = 0;
    virtual QCoro::Task<bool> saveLastSelected(bool value) = 0;
    virtual QCoro::Task<bool> saveRecommended(bool value) = 0;
    virtual QCoro::Task<bool> saveLastSelectedServer(ServerModel server) = 0;
    virtual QCoro::Task<bool> saveLastConnectedServer(ServerModel server) = 0;
};

}  // namespace tavix
