/*
 * Declares the implementation of the domain's UserRepository, joining the remote account source
 * with the local preferences. Remote methods return Either because a request can fail, whereas the
 * setting getters return plain values at once and the save methods a task with a bool. Code above
 * this layer depends on the interface and need not know which of the two stores answers.
 */
#pragma once

#include "domain/src/repositories/user_repository.h"

#include <memory>

namespace tavix {

class AppPreferences;
class UserRemoteDataSource;
// Declared without its values, which is enough to pass keys by value in the private helpers. A
// scoped enum has int as its underlying type unless stated, so the full definition must keep int
// too.
enum class SettingsPrefKey;

// The account's remote operations (forwarded) and the local VPN settings in the preferences.
class UserRepositoryImpl final : public UserRepository {
public:
    UserRepositoryImpl(std::shared_ptr<UserRemoteDataSource> remote, std::shared_ptr<AppPreferences> preferences);

    QCoro::Task<Either<UserDetailModel>> fetchUser() override;
    QCoro::Task<Either<UserPlanModel>> fetchActiveUserPlan() override;
    QCoro::Task<Either<bool>> changePassword(qint64 userId, QString newPassword, QString oldPassword) override;
    QCoro::Task<Either<bool>> deleteAccount() override;
    QCoro::Task<Either<TrafficQuotaModel>> fetchTrafficQuota() override;
    QCoro::Task<Either<PersonalInfoModel>> fetchPersonalInfo() override;
    QCoro::Task<Either<QList<DeviceSessionModel>>> fetchDeviceSessions() override;
    QCoro::Task<Either<bool>> deleteDeviceSession(qint64 sessionId) override;
    QCoro::Task<Either<bool>> deleteOtherDeviceSessions() override;
    // Takes the domain query and not the data-layer one that the remote source expects; the
    // conversion happens in the implementation.
    QCoro::Task<Either<PaginationModel<ConnectionHistoryModel>>> fetchConnectionHistory(ConnectionHistoryQueryModel query) override;
    QCoro::Task<Either<bool>> updateSubscriptionAutoRenewal(bool autoRenewal, qint64 userSubscriptionId) override;
    QCoro::Task<Either<PaginationModel<CouponModel>>> fetchCouponsList(QueryMap query) override;
    QCoro::Task<Either<bool>> setCoupon(BodyMap body) override;
    QCoro::Task<Either<PaginationModel<InviteUserModel>>> fetchInviteUserList(QueryMap query) override;
    QCoro::Task<Either<PaginationModel<TicketModel>>> fetchTickets(QueryMap query) override;
    QCoro::Task<Either<bool>> createTicket(BodyMap body) override;
    QCoro::Task<Either<TicketModel>> fetchTicketDetail(qint64 ticketId) override;
    QCoro::Task<Either<PaginationModel<MessageModel>>> fetchTicketMessages(QueryMap query) override;
    QCoro::Task<Either<bool>> createMessageTicket(BodyMap body) override;

    // Synchronous, so these can be called from code that isn't a coroutine.
    bool getKillSwitch() override;
    bool getAutoConnect() override;
    bool getLastSelected() override;
    bool getRecommended() override;  // true when never stored
    // None when nothing, or anything damaged, is stored; the damaged text stays until overwritten.
    std::optional<ServerModel> getLastSelectedServer() override;
    std::optional<ServerModel> getLastConnectedServer() override;
    // The bool in the task is the result the preferences report for the write, not the setting's
    // new value.
    QCoro::Task<bool> saveKillSwitch(bool value) override;
    QCoro::Task<bool> saveAutoConnect(bool value) override;
    QCoro::Task<bool> saveLastSelected(bool value) override;
    QCoro::Task<bool> saveRecommended(bool value) override;
    QCoro::Task<bool> saveLastSelectedServer(ServerModel server) override;
    QCoro::Task<bool> saveLastConnectedServer(ServerModel server) override;

private:
    // The key selects which stored server is read, so the last selected and last connected ones
    // share the same decoding and the same treatment of damaged text.
    std::optional<ServerModel> readServer(SettingsPrefKey key) const;
    // The reference must stay valid until this returns, not until the task finishes.
    QCoro::Task<bool> saveServer(SettingsPrefKey key, const ServerModel& server);

    std::shared_ptr<UserRemoteDataSource> m_remote;
    std::shared_ptr<AppPreferences> m_preferences;
};

}  // namespace tavix
