#pragma once

#include "data/src/repositories/model/connection_history_data.h"
#include "data/src/repositories/model/coupon_data.h"
#include "data/src/repositories/model/device_session_data.h"
#include "data/src/repositories/model/invite_user_data.h"
#include "data/src/repositories/model/message_data.h"
#include "data/src/repositories/model/personal_info_data.h"
#include "data/src/repositories/model/ticket_data.h"
#include "data/src/repositories/model/traffic_quota_data.h"
#include "data/src/repositories/model/user_detail_data.h"
#include "data/src/repositories/model/user_plan_data.h"
#include "data/src/repositories/source/remote/client/base/item_array_response.h"
#include "data/src/repositories/source/remote/client/base/request_options.h"
#include "domain/src/repositories/request_map.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace tavix {

class RestApiClient;

// The account's requests. Queries and bodies of callers go out unchanged; each request throws
// the REST client's RemoteException when it fails.
class UserApiService {
public:
    explicit UserApiService(std::shared_ptr<RestApiClient> client);
    virtual ~UserApiService() = default;

    // With "embedded" {"_last_plan":1,"_active_plans":1}.
    virtual QCoro::Task<UserDetailData> fetchUser();
    virtual QCoro::Task<UserPlanData> fetchActiveUserPlan();
    virtual QCoro::Task<QJsonValue> changePassword(qint64 userId, QString newPassword, QString oldPassword);
    // True exactly when "confirmation_sent" is the JSON value true.
    virtual QCoro::Task<bool> removeUser();

    virtual QCoro::Task<TrafficQuotaData> fetchTrafficQuota();
    virtual QCoro::Task<PersonalInfoData> fetchPersonalInfo();
    virtual QCoro::Task<ItemArrayResponse<DeviceSessionData>> fetchDeviceSessions();
    // Any object reads as true, a boolean as itself.
    virtual QCoro::Task<bool> deleteDeviceSession(qint64 sessionId);
    virtual QCoro::Task<QJsonValue> deleteOtherDeviceSessions();
    virtual QCoro::Task<ItemArrayResponse<ConnectionHistoryData>> fetchConnectionHistory(ConnectionHistoryQueryData query);
    virtual QCoro::Task<QJsonValue> updateSubscriptionAutoRenewal(bool autoRenewal, qint64 userSubscriptionId);

    virtual QCoro::Task<ItemArrayResponse<TicketData>> fetchTickets(QueryMap query);
    virtual QCoro::Task<TicketData> fetchTicketDetail(qint64 ticketId);
    virtual QCoro::Task<QJsonValue> createTicket(BodyMap body);
    virtual QCoro::Task<ItemArrayResponse<MessageData>> fetchTicketMessages(QueryMap query);
    // The reply as it came; an object is read as MessageSubmitData by the caller.
    virtual QCoro::Task<QJsonValue> createMessageTicket(BodyMap body);
    virtual QCoro::Task<ItemArrayResponse<CouponData>> fetchCouponsList(QueryMap query);
    virtual QCoro::Task<QJsonValue> setCoupon(BodyMap body);
    virtual QCoro::Task<ItemArrayResponse<InviteUserData>> fetchInviteUserList(QueryMap query);

    // The compact JSON text of "embedded".
    static QString embeddedPlans();

private:
    template <typename Data>
    QCoro::Task<ItemArrayResponse<Data>> list(const QString& path, QueryParameters query);

    std::shared_ptr<RestApiClient> m_client;
};

}  // namespace tavix
