/*
 * Builds the account requests and hands them to the shared RestApiClient, which sends them and
 * decodes the replies. A method picks the verb and path, puts its input into a RequestArgs and
 * names a decoder when the reply becomes a typed value; without a decoder the caller gets the raw
 * QJsonValue. Paged and list replies share one route through list(), which sets the item-array
 * mapping. The methods are plain functions that return the client's task, so arguments are encoded
 * before the caller gets the task to await.
 */
#include "data/src/repositories/source/remote/user_remote_service.h"

#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/query_map_encoder.h"
#include "shared/json/json_writer.h"

#include <QJsonObject>

namespace tavix {

namespace {

// Fills in just the body and leaves the other request settings at their defaults. Objects are
// accepted too, since they convert to QJsonValue.
RequestArgs withBody(QJsonValue body)
{
    RequestArgs args;
    args.body = std::move(body);
    return args;
}

// Appends the id in decimal with no separator, so the path must end in a slash: "/support/" and 42
// give "/support/42".
QString withId(const char* path, qint64 id)
{
    return QString::fromLatin1(path) + QString::number(id);
}

// Strict on type: the number 1, the string "true" or a missing key all read as false instead of
// failing the request.
bool confirmationSent(const JsonReader& json)
{
    const QJsonValue sent = json.raw(QStringLiteral("confirmation_sent"));
    return sent.isBool() && sent.toBool();
}

// Ignores the reader's content, so a reply object of whatever shape counts as success, even an
// empty one.
bool anyObject(const JsonReader&)
{
    return true;
}

}  // namespace

UserApiService::UserApiService(std::shared_ptr<RestApiClient> client) : m_client(std::move(client)) {}

QString UserApiService::embeddedPlans()
{
    // Key order matters for the exact text: a QJsonObject would sort its keys and put
    // "_active_plans" first.
    OrderedJson embedded = OrderedJson::object();
    embedded.set(QStringLiteral("_last_plan"), 1).set(QStringLiteral("_active_plans"), 1);
    return QString::fromUtf8(embedded.toJson());
}

// The template body can stay in this source file because it is private and used only by the
// methods below. Callers pass temporary paths and return the task at once, so turning this into a
// coroutine would leave the path reference dangling after the first suspension.
template <typename Data>
QCoro::Task<ItemArrayResponse<Data>> UserApiService::list(const QString& path, QueryParameters query)
{
    RequestArgs args;
    args.queryParameters = std::move(query);
    // Must match the ItemArrayResponse result type below. The decoder handles a single item, not
    // the whole list, which is why it is typed on Data.
    args.successResponseMapperType = SuccessResponseMapperType::itemArray;
    return m_client->request<ItemArrayResponse<Data>>(RestMethod::get, path, std::move(args), Decoder<Data>(&Data::fromJson));
}

QCoro::Task<UserDetailData> UserApiService::fetchUser()
{
    RequestArgs args;
    // The nested object travels as JSON text inside one query parameter, because a GET here
    // carries no body.
    args.queryParameters.append({QStringLiteral("embedded"), embeddedPlans()});
    return m_client->request<UserDetailData>(RestMethod::get, QStringLiteral("/account/own"), std::move(args),
                                             Decoder<UserDetailData>(&UserDetailData::fromJson));
}

QCoro::Task<UserPlanData> UserApiService::fetchActiveUserPlan()
{
    return m_client->request<UserPlanData>(RestMethod::get, QStringLiteral("/subscription/active"), {},
                                           Decoder<UserPlanData>(&UserPlanData::fromJson));
}

QCoro::Task<QJsonValue> UserApiService::changePassword(qint64 userId, QString newPassword, QString oldPassword)
{
    // "password" carries the new password and "old_password" the current one; swapping the two
    // arguments would still compile, as both are QString.
    const QJsonObject body{{QStringLiteral("password"), newPassword}, {QStringLiteral("old_password"), oldPassword}};
    return m_client->request<QJsonValue>(RestMethod::patch, withId("/account/", userId), withBody(body));
}

QCoro::Task<bool> UserApiService::removeUser()
{
    return m_client->request<bool>(RestMethod::delete_, QStringLiteral("/user/remove"), {}, Decoder<bool>(&confirmationSent));
}

QCoro::Task<TrafficQuotaData> UserApiService::fetchTrafficQuota()
{
    // Decodes through fromResponseJson, unlike its neighbours, which use fromJson.
    return m_client->request<TrafficQuotaData>(RestMethod::get, QStringLiteral("/subscription/clients"), {},
                                               Decoder<TrafficQuotaData>(&TrafficQuotaData::fromResponseJson));
}

QCoro::Task<PersonalInfoData> UserApiService::fetchPersonalInfo()
{
    return m_client->request<PersonalInfoData>(RestMethod::get, QStringLiteral("/user/info"), {},
                                               Decoder<PersonalInfoData>(&PersonalInfoData::fromJson));
}

QCoro::Task<ItemArrayResponse<DeviceSessionData>> UserApiService::fetchDeviceSessions()
{
    return list<DeviceSessionData>(QStringLiteral("/user/sessions"), {});
}

QCoro::Task<bool> UserApiService::deleteDeviceSession(qint64 sessionId)
{
    // The trailing id is what limits this to one session: id 5 gives DELETE /user/sessions/5,
    // while the same path without an id is the request for the other sessions.
    return m_client->request<bool>(RestMethod::delete_, withId("/user/sessions/", sessionId), {}, Decoder<bool>(&anyObject));
}

QCoro::Task<QJsonValue> UserApiService::deleteOtherDeviceSessions()
{
    return m_client->request<QJsonValue>(RestMethod::delete_, QStringLiteral("/user/sessions"));
}

QCoro::Task<ItemArrayResponse<ConnectionHistoryData>> UserApiService::fetchConnectionHistory(ConnectionHistoryQueryData query)
{
    // The typed query is first flattened to entries, then encoded like the free-form queries of
    // the other lists.
    return list<ConnectionHistoryData>(QStringLiteral("/user/connection_history"), QueryMapEncoder::toParameters(query.entries()));
}

QCoro::Task<QJsonValue> UserApiService::updateSubscriptionAutoRenewal(bool autoRenewal, qint64 userSubscriptionId)
{
    return m_client->request<QJsonValue>(RestMethod::patch, withId("/user_subscription/", userSubscriptionId),
                                         withBody(QJsonObject{{QStringLiteral("auto_renewal"), autoRenewal}}));
}

QCoro::Task<ItemArrayResponse<TicketData>> UserApiService::fetchTickets(QueryMap query)
{
    return list<TicketData>(QStringLiteral("/support"), QueryMapEncoder::toParameters(query));
}

QCoro::Task<TicketData> UserApiService::fetchTicketDetail(qint64 ticketId)
{
    return m_client->request<TicketData>(RestMethod::get, withId("/support/", ticketId), {},
                                         Decoder<TicketData>(&TicketData::fromJson));
}

QCoro::Task<QJsonValue> UserApiService::createTicket(BodyMap body)
{
    // Shares its path with fetchTickets; the verb alone separates creating from listing. Messages
    // and coupons follow the same pattern.
    return m_client->request<QJsonValue>(RestMethod::post, QStringLiteral("/support"), withBody(body));
}

QCoro::Task<ItemArrayResponse<MessageData>> UserApiService::fetchTicketMessages(QueryMap query)
{
    return list<MessageData>(QStringLiteral("/support_message"), QueryMapEncoder::toParameters(query));
}

QCoro::Task<QJsonValue> UserApiService::createMessageTicket(BodyMap body)
{
    return m_client->request<QJsonValue>(RestMethod::post, QStringLiteral("/support_message"), withBody(body));
}

QCoro::Task<ItemArrayResponse<CouponData>> UserApiService::fetchCouponsList(QueryMap query)
{
    return list<CouponData>(QStringLiteral("/promo"), QueryMapEncoder::toParameters(query));
}

QCoro::Task<QJsonValue> UserApiService::setCoupon(BodyMap body)
{
    return m_client->request<QJsonValue>(RestMethod::post, QStringLiteral("/promo"), withBody(body));
}

QCoro::Task<ItemArrayResponse<InviteUserData>> UserApiService::fetchInviteUserList(QueryMap query)
{
    return list<InviteUserData>(QStringLiteral("/lookup/invite"), QueryMapEncoder::toParameters(query));
}

}  // namespace tavix
