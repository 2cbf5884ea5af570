/*
 * Joins the user API service to the data mappers and gives every result as an Either. Most methods
 * start a service call and pass its task to RemoteCallGuard::run together with a function that
 * turns the reply into a model or a bool. Since that function runs inside the guard, a mapper that
 * throws ends as a failure just like a failed call. Changing the password is the exception, as it
 * has a second asynchronous step on the preferences.
 */
#include "data/src/repositories/source/remote/user_remote_data_source.h"

#include "data/src/repositories/mapper/connection_history_data_mapper.h"
#include "data/src/repositories/mapper/coupon_data_mapper.h"
#include "data/src/repositories/mapper/device_session_data_mapper.h"
#include "data/src/repositories/mapper/invite_user_data_mapper.h"
#include "data/src/repositories/mapper/message_data_mapper.h"
#include "data/src/repositories/mapper/personal_info_data_mapper.h"
#include "data/src/repositories/mapper/ticket_data_mapper.h"
#include "data/src/repositories/mapper/traffic_quota_data_mapper.h"
#include "data/src/repositories/mapper/user_detail_data_mapper.h"
#include "data/src/repositories/mapper/user_plan_data_mapper.h"
#include "data/src/repositories/model/message_submit_data.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/item_page_mapper.h"
#include "data/src/repositories/source/remote/remote_call_guard.h"
#include "data/src/repositories/source/remote/user_remote_service.h"

namespace tavix {

namespace {

// Keeps the value the service gave, so a false stays a success holding false, where
// RemoteCallGuard::accepted would turn it into true.
bool same(bool value)
{
    return value;
}

// A sent message's reply is read when it is an object, then dropped.
bool messageSent(const QJsonValue& reply)
{
    // The parsed object is not used, but parsing still matters: if it throws, the guard reports a
    // failure. A reply that is not an object, such as null, skips this and counts as sent.
    if (reply.isObject()) {
        MessageSubmitData::fromJson(JsonReader(reply.toObject()));
    }
    return true;
}

// Reuses the page mapper for its items and drops the rest of the page, since callers get a plain
// list of sessions.
QList<DeviceSessionModel> sessions(const ItemArrayResponse<DeviceSessionData>& reply)
{
    return ItemPageMapper::toPage(reply, &DeviceSessionDataMapper::toModel).items;
}

}  // namespace

UserRemoteDataSource::UserRemoteDataSource(std::shared_ptr<UserApiService> api, std::shared_ptr<AppPreferences> preferences)
    : m_api(std::move(api)), m_preferences(std::move(preferences))
{
}

QCoro::Task<Either<UserDetailModel>> UserRemoteDataSource::fetchUser()
{
    return RemoteCallGuard::run(m_api->fetchUser(), &UserDetailDataMapper::toModel);
}

QCoro::Task<Either<UserPlanModel>> UserRemoteDataSource::fetchActiveUserPlan()
{
    return RemoteCallGuard::run(m_api->fetchActiveUserPlan(), &UserPlanDataMapper::toModel);
}

QCoro::Task<Either<bool>> UserRemoteDataSource::changePassword(qint64 userId, QString newPassword, QString oldPassword)
{
    // Both passwords are moved into the service call, so they must not be read here afterwards.
    return _changePassword(m_api->changePassword(userId, std::move(newPassword), std::move(oldPassword)));
}

// Written out because RemoteCallGuard::run calls its map function without awaiting it, and
// removing the saved password has to be awaited. The object must live until this task ends, as
// m_preferences is read after the first suspension.
QCoro::Task<Either<bool>> UserRemoteDataSource::_changePassword(QCoro::Task<QJsonValue> call)
{
    std::exception_ptr error;
    try {
        co_await std::move(call);
        // Runs only once the server call has succeeded, so a rejected change leaves the saved
        // password in place. A throw from the removal is caught as well, so a failure result can
        // come from either step.
        co_await m_preferences->removeSavedPassword();
        co_return Either<bool>(true);
    } catch (...) {
        // The exception is kept and turned into the failure side after the handler, in the same
        // way as in RemoteCallGuard::run.
        error = std::current_exception();
    }
    co_return Either<bool>(failure(RemoteCallGuard::toRemote(error)));
}

QCoro::Task<Either<bool>> UserRemoteDataSource::deleteAccount()
{
    // The bool is the service's own answer, so callers must look at the value as well as at the
    // success side.
    return RemoteCallGuard::run(m_api->removeUser(), &same);
}

QCoro::Task<Either<TrafficQuotaModel>> UserRemoteDataSource::fetchTrafficQuota()
{
    return RemoteCallGuard::run(m_api->fetchTrafficQuota(), &TrafficQuotaDataMapper::toModel);
}

QCoro::Task<Either<PersonalInfoModel>> UserRemoteDataSource::fetchPersonalInfo()
{
    return RemoteCallGuard::run(m_api->fetchPersonalInfo(), &PersonalInfoDataMapper::toModel);
}

QCoro::Task<Either<QList<DeviceSessionModel>>> UserRemoteDataSource::fetchDeviceSessions()
{
    return RemoteCallGuard::run(m_api->fetchDeviceSessions(), &sessions);
}

QCoro::Task<Either<bool>> UserRemoteDataSource::deleteDeviceSession(qint64 sessionId)
{
    return RemoteCallGuard::run(m_api->deleteDeviceSession(sessionId), &same);
}

QCoro::Task<Either<bool>> UserRemoteDataSource::deleteOtherDeviceSessions()
{
    // The reply is not looked at: true means that the call came back without throwing.
    return RemoteCallGuard::run(m_api->deleteOtherDeviceSessions(), &RemoteCallGuard::accepted);
}

QCoro::Task<Either<PaginationModel<ConnectionHistoryModel>>> UserRemoteDataSource::fetchConnectionHistory(
    ConnectionHistoryQueryData query)
{
    // The template arguments fix the item mapper and the item type, which makes page a plain
    // function the guard can call with the reply. The other paged methods below follow the same
    // pattern.
    return RemoteCallGuard::run(m_api->fetchConnectionHistory(std::move(query)),
                                &ItemPageMapper::page<&ConnectionHistoryDataMapper::toModel, ConnectionHistoryData>);
}

QCoro::Task<Either<bool>> UserRemoteDataSource::updateSubscriptionAutoRenewal(bool autoRenewal, qint64 userSubscriptionId)
{
    // True confirms that the call went through, not which renewal setting the server now holds,
    // because the reply is not read.
    return RemoteCallGuard::run(m_api->updateSubscriptionAutoRenewal(autoRenewal, userSubscriptionId), &RemoteCallGuard::accepted);
}

QCoro::Task<Either<PaginationModel<TicketModel>>> UserRemoteDataSource::fetchTickets(QueryMap query)
{
    return RemoteCallGuard::run(m_api->fetchTickets(std::move(query)), &ItemPageMapper::page<&TicketDataMapper::toModel, TicketData>);
}

QCoro::Task<Either<TicketModel>> UserRemoteDataSource::fetchTicketDetail(qint64 ticketId)
{
    // Uses the same mapper as the items of fetchTickets(), so a change to it affects both the list
    // and the detail.
    return RemoteCallGuard::run(m_api->fetchTicketDetail(ticketId), &TicketDataMapper::toModel);
}

QCoro::Task<Either<bool>> UserRemoteDataSource::createTicket(BodyMap body)
{
    return RemoteCallGuard::run(m_api->createTicket(std::move(body)), &RemoteCallGuard::accepted);
}

QCoro::Task<Either<PaginationModel<MessageModel>>> UserRemoteDataSource::fetchTicketMessages(QueryMap query)
{
    return RemoteCallGuard::run(m_api->fetchTicketMessages(std::move(query)), &ItemPageMapper::page<&MessageDataMapper::toModel, MessageData>);
}

QCoro::Task<Either<bool>> UserRemoteDataSource::createMessageTicket(BodyMap body)
{
    // Unlike createTicket(), this reads an object reply through messageSent, so a reply that
    // cannot be parsed can turn into a failure.
    return RemoteCallGuard::run(m_api->createMessageTicket(std::move(body)), &messageSent);
}

QCoro::Task<Either<PaginationModel<CouponModel>>> UserRemoteDataSource::fetchCouponsList(QueryMap query)
{
    return RemoteCallGuard::run(m_api->fetchCouponsList(std::move(query)), &ItemPageMapper::page<&CouponDataMapper::toModel, CouponData>);
}

QCoro::Task<Either<bool>> UserRemoteDataSource::setCoupon(BodyMap body)
{
    // Success is judged by the absence of an exception; details in the reply do not reach the
    // caller.
    return RemoteCallGuard::run(m_api->setCoupon(std::move(body)), &RemoteCallGuard::accepted);
}

QCoro::Task<Either<PaginationModel<InviteUserModel>>> UserRemoteDataSource::fetchInviteUserList(QueryMap query)
{
    return RemoteCallGuard::run(m_api->fetchInviteUserList(std::move(query)),
                                &ItemPageMapper::page<&InviteUserDataMapper::toModel, InviteUserData>);
}

}  // namespace tavix
