/*
 * Serves the account's data from two places: remote operations go to UserRemoteDataSource, and
 * local VPN settings are read from and written to AppPreferences. Remote methods hand back the
 * source's task untouched, so failures arrive as the Either it produced. The settings are read
 * synchronously but saved through a task. The last selected and last connected servers are stored
 * as JSON text under separate keys, through one shared pair of helpers that must agree on the
 * format.
 */
#include "data/src/repositories/source/user_repository_impl.h"

#include "data/src/repositories/mapper/connection_history_query_data_mapper.h"
#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/remote/user_remote_data_source.h"

namespace tavix {

// Both pointers are used without a null check by the methods below, so they must be set.
UserRepositoryImpl::UserRepositoryImpl(std::shared_ptr<UserRemoteDataSource> remote, std::shared_ptr<AppPreferences> preferences)
    : m_remote(std::move(remote)), m_preferences(std::move(preferences))
{
}

QCoro::Task<Either<UserDetailModel>> UserRepositoryImpl::fetchUser()
{
    return m_remote->fetchUser();
}

QCoro::Task<Either<UserPlanModel>> UserRepositoryImpl::fetchActiveUserPlan()
{
    return m_remote->fetchActiveUserPlan();
}

QCoro::Task<Either<bool>> UserRepositoryImpl::changePassword(qint64 userId, QString newPassword, QString oldPassword)
{
    // The strings were taken by value, so they can be moved on instead of copied.
    return m_remote->changePassword(userId, std::move(newPassword), std::move(oldPassword));
}

QCoro::Task<Either<bool>> UserRepositoryImpl::deleteAccount()
{
    return m_remote->deleteAccount();
}

QCoro::Task<Either<TrafficQuotaModel>> UserRepositoryImpl::fetchTrafficQuota()
{
    return m_remote->fetchTrafficQuota();
}

QCoro::Task<Either<PersonalInfoModel>> UserRepositoryImpl::fetchPersonalInfo()
{
    return m_remote->fetchPersonalInfo();
}

QCoro::Task<Either<QList<DeviceSessionModel>>> UserRepositoryImpl::fetchDeviceSessions()
{
    return m_remote->fetchDeviceSessions();
}

QCoro::Task<Either<bool>> UserRepositoryImpl::deleteDeviceSession(qint64 sessionId)
{
    return m_remote->deleteDeviceSession(sessionId);
}

QCoro::Task<Either<bool>> UserRepositoryImpl::deleteOtherDeviceSessions()
{
    return m_remote->deleteOtherDeviceSessions();
}

QCoro::Task<Either<PaginationModel<ConnectionHistoryModel>>> UserRepositoryImpl::fetchConnectionHistory(
    ConnectionHistoryQueryModel query)
{
    // The one remote call that converts its argument: the domain query becomes the data-layer form
    // here, so the domain side needs no knowledge of it.
    return m_remote->fetchConnectionHistory(ConnectionHistoryQueryDataMapper::toData(query));
}

QCoro::Task<Either<bool>> UserRepositoryImpl::updateSubscriptionAutoRenewal(bool autoRenewal, qint64 userSubscriptionId)
{
    return m_remote->updateSubscriptionAutoRenewal(autoRenewal, userSubscriptionId);
}

QCoro::Task<Either<PaginationModel<CouponModel>>> UserRepositoryImpl::fetchCouponsList(QueryMap query)
{
    return m_remote->fetchCouponsList(std::move(query));
}

QCoro::Task<Either<bool>> UserRepositoryImpl::setCoupon(BodyMap body)
{
    return m_remote->setCoupon(std::move(body));
}

QCoro::Task<Either<PaginationModel<InviteUserModel>>> UserRepositoryImpl::fetchInviteUserList(QueryMap query)
{
    return m_remote->fetchInviteUserList(std::move(query));
}

QCoro::Task<Either<PaginationModel<TicketModel>>> UserRepositoryImpl::fetchTickets(QueryMap query)
{
    return m_remote->fetchTickets(std::move(query));
}

QCoro::Task<Either<bool>> UserRepositoryImpl::createTicket(BodyMap body)
{
    return m_remote->createTicket(std::move(body));
}

QCoro::Task<Either<TicketModel>> UserRepositoryImpl::fetchTicketDetail(qint64 ticketId)
{
    return m_remote->fetchTicketDetail(ticketId);
}

QCoro::Task<Either<PaginationModel<MessageModel>>> UserRepositoryImpl::fetchTicketMessages(QueryMap query)
{
    return m_remote->fetchTicketMessages(std::move(query));
}

QCoro::Task<Either<bool>> UserRepositoryImpl::createMessageTicket(BodyMap body)
{
    return m_remote->createMessageTicket(std::move(body));
}

bool UserRepositoryImpl::getKillSwitch()
{
    // No default is given, so a setting that was never stored falls back on getBool's own default.
    return m_preferences->getBool(SettingsPrefKey::isKillSwitch);
}

bool UserRepositoryImpl::getAutoConnect()
{
    return m_preferences->getBool(SettingsPrefKey::isAutoConnect);
}

bool UserRepositoryImpl::getLastSelected()
{
    return m_preferences->getBool(SettingsPrefKey::isLastSelected);
}

bool UserRepositoryImpl::getRecommended()
{
    // The explicit default applies while nothing is stored; a saved false still reads as false.
    return m_preferences->getBool(SettingsPrefKey::isRecommended, true);
}

std::optional<ServerModel> UserRepositoryImpl::getLastSelectedServer()
{
    return readServer(SettingsPrefKey::lastSelectedServer);
}

std::optional<ServerModel> UserRepositoryImpl::getLastConnectedServer()
{
    // Kept under its own key, so choosing a server doesn't overwrite the one last connected to.
    return readServer(SettingsPrefKey::lastConnectedServer);
}

QCoro::Task<bool> UserRepositoryImpl::saveKillSwitch(bool value)
{
    // The key must be the same one the matching getter reads, otherwise the saved value would
    // never show up.
    return m_preferences->saveBool(SettingsPrefKey::isKillSwitch, value);
}

QCoro::Task<bool> UserRepositoryImpl::saveAutoConnect(bool value)
{
    return m_preferences->saveBool(SettingsPrefKey::isAutoConnect, value);
}

QCoro::Task<bool> UserRepositoryImpl::saveLastSelected(bool value)
{
    return m_preferences->saveBool(SettingsPrefKey::isLastSelected, value);
}

QCoro::Task<bool> UserRepositoryImpl::saveRecommended(bool value)
{
    return m_preferences->saveBool(SettingsPrefKey::isRecommended, value);
}

QCoro::Task<bool> UserRepositoryImpl::saveLastSelectedServer(ServerModel server)
{
    // The server is turned into text inside this call, before the task is returned, so the local
    // parameter may end with the method.
    return saveServer(SettingsPrefKey::lastSelectedServer, server);
}

QCoro::Task<bool> UserRepositoryImpl::saveLastConnectedServer(ServerModel server)
{
    return saveServer(SettingsPrefKey::lastConnectedServer, server);
}

// Gives a server only when the stored text parses and decodes; the other cases all come back as
// nullopt, so callers can't tell absent from unreadable.
std::optional<ServerModel> UserRepositoryImpl::readServer(SettingsPrefKey key) const
{
    const QString text = m_preferences->getSettingsString(key);
    // Checked before parsing, so the ordinary case of nothing stored doesn't go through an
    // exception.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // The try covers both steps, broken JSON as well as an object that ServerModel can't read.
    // Without it, an old or damaged entry would throw out of a plain getter.
    try {
        return ServerModel::fromJson(JsonReader::parseObject(text.toUtf8()));
    } catch (...) {
        return std::nullopt;  // damaged: reads as none, silently
    }
}

// Not a coroutine, which is why a const reference is enough: adding a co_await before the server
// is read would leave it dangling, as the callers pass their own parameter.
QCoro::Task<bool> UserRepositoryImpl::saveServer(SettingsPrefKey key, const ServerModel& server)
{
    // The inner toJson builds the JSON value and the outer one its bytes. readServer reverses
    // this, so a change of format has to be made in both.
    return m_preferences->saveSettingsString(key, QString::fromUtf8(server.toJson().toJson()));
}

}  // namespace tavix
