/*
 * Declares the layer between UserApiService, which answers with transport data or throws, and code
 * that works with domain models. Results arrive as an Either inside a QCoro task, so a caller
 * awaits the task and then checks which side it holds. Paged lists use PaginationModel, while
 * device sessions come back as a plain QList. The preferences are held next to the service because
 * a password change also touches locally saved data.
 */
#pragma once

#include "data/src/repositories/model/connection_history_data.h"
#include "domain/src/entity/connection_history_model.h"
#include "domain/src/entity/coupon_model.h"
#include "domain/src/entity/device_session_model.h"
#include "domain/src/entity/invite_user_model.h"
#include "domain/src/entity/message_model.h"
#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/personal_info_model.h"
#include "domain/src/entity/ticket_model.h"
#include "domain/src/entity/traffic_quota_model.h"
#include "domain/src/entity/user_detail_model.h"
#include "domain/src/entity/user_plan_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace tavix {

// Forward declarations are enough here, because the header holds both types only through
// shared_ptr.
class AppPreferences;
class UserApiService;

// The account's requests as entities; every failure is the failure side.
class UserRemoteDataSource {
public:
    UserRemoteDataSource(std::shared_ptr<UserApiService> api, std::shared_ptr<AppPreferences> preferences);
    virtual ~UserRemoteDataSource() = default;

    virtual QCoro::Task<Either<UserDetailModel>> fetchUser();
    virtual QCoro::Task<Either<UserPlanModel>> fetchActiveUserPlan();
    // The saved password is removed only after the service accepted the change.
    virtual QCoro::Task<Either<bool>> changePassword(qint64 userId, QString newPassword, QString oldPassword);
    virtual QCoro::Task<Either<bool>> deleteAccount();

    virtual QCoro::Task<Either<TrafficQuotaModel>> fetchTrafficQuota();
    virtual QCoro::Task<Either<PersonalInfoModel>> fetchPersonalInfo();
    virtual QCoro::Task<Either<QList<DeviceSessionModel>>> fetchDeviceSessions();
    virtual QCoro::Task<Either<bool>> deleteDeviceSession(qint64 sessionId);
    virtual QCoro::Task<Either<bool>> deleteOtherDeviceSessions();
    // Takes the data-layer query, so a caller holding a ConnectionHistoryQueryModel converts it
    // first, as UserRepositoryImpl does.
    virtual QCoro::Task<Either<PaginationModel<ConnectionHistoryModel>>> fetchConnectionHistory(ConnectionHistoryQueryData query);
    virtual QCoro::Task<Either<bool>> updateSubscriptionAutoRenewal(bool autoRenewal, qint64 userSubscriptionId);

    virtual QCoro::Task<Either<PaginationModel<TicketModel>>> fetchTickets(QueryMap query);
    virtual QCoro::Task<Either<TicketModel>> fetchTicketDetail(qint64 ticketId);
    virtual QCoro::Task<Either<bool>> createTicket(BodyMap body);
    virtual QCoro::Task<Either<PaginationModel<MessageModel>>> fetchTicketMessages(QueryMap query);
    virtual QCoro::Task<Either<bool>> createMessageTicket(BodyMap body);
    virtual QCoro::Task<Either<PaginationModel<CouponModel>>> fetchCouponsList(QueryMap query);
    virtual QCoro::Task<Either<bool>> setCoupon(BodyMap body);
    virtual QCoro::Task<Either<PaginationModel<InviteUserModel>>> fetchInviteUserList(QueryMap query);

private:
    // Takes the request as a task by value: a QCoro task can be moved but not copied, and owning
    // it here keeps it alive while the reply is awaited.
    QCoro::Task<Either<bool>> _changePassword(QCoro::Task<QJsonValue> call);

    std::shared_ptr<UserApiService> m_api;
    std::shared_ptr<AppPreferences> m_preferences;
};

}  // namespace tavix
