/*
 * Replaces account, plan, session, coupon, ticket and settings access in tests. The network-style
 * operations return tasks of Either, so a test can script success or a RemoteException, while the
 * settings getters return plain values at once. Wrap it in StrictMock to make an unexpected call
 * fail the test, or in NiceMock to let such calls pass quietly.
 */
#pragma once

#include "domain/src/repositories/user_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockUserRepository : public UserRepository {
public:
    MOCK_METHOD(QCoro::Task<Either<UserDetailModel>>, fetchUser, (), (override));
    MOCK_METHOD(QCoro::Task<Either<UserPlanModel>>, fetchActiveUserPlan, (), (override));
    // The two QString arguments share a type, so swapping them in an expectation still compiles;
    // keep matchers in the interface's order.
    MOCK_METHOD(QCoro::Task<Either<bool>>, changePassword, (qint64, QString, QString), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, deleteAccount, (), (override));
    MOCK_METHOD(QCoro::Task<Either<TrafficQuotaModel>>, fetchTrafficQuota, (), (override));
    MOCK_METHOD(QCoro::Task<Either<PersonalInfoModel>>, fetchPersonalInfo, (), (override));
    MOCK_METHOD(QCoro::Task<Either<QList<DeviceSessionModel>>>, fetchDeviceSessions, (), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, deleteDeviceSession, (qint64), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, deleteOtherDeviceSessions, (), (override));
    MOCK_METHOD(QCoro::Task<Either<PaginationModel<ConnectionHistoryModel>>>,
                fetchConnectionHistory, (ConnectionHistoryQueryModel), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, updateSubscriptionAutoRenewal, (bool, qint64), (override));
    MOCK_METHOD(QCoro::Task<Either<PaginationModel<CouponModel>>>, fetchCouponsList, (QueryMap), (override));
    // For this and the other Either operations the action's type must be spelled out:
    // ReturnTask(true) would make a Task<bool>, which is not a Task<Either<bool>>.
    MOCK_METHOD(QCoro::Task<Either<bool>>, setCoupon, (BodyMap), (override));
    MOCK_METHOD(QCoro::Task<Either<PaginationModel<InviteUserModel>>>, fetchInviteUserList, (QueryMap), (override));
    MOCK_METHOD(QCoro::Task<Either<PaginationModel<TicketModel>>>, fetchTickets, (QueryMap), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, createTicket, (BodyMap), (override));
    MOCK_METHOD(QCoro::Task<Either<TicketModel>>, fetchTicketDetail, (qint64), (override));
    MOCK_METHOD(QCoro::Task<Either<PaginationModel<MessageModel>>>, fetchTicketMessages, (QueryMap), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, createMessageTicket, (BodyMap), (override));
    // Without an expectation gmock answers the bool getters with false and the optional ones with
    // nullopt.
    MOCK_METHOD(bool, getKillSwitch, (), (override));
    MOCK_METHOD(bool, getAutoConnect, (), (override));
    MOCK_METHOD(bool, getLastSelected, (), (override));
    MOCK_METHOD(bool, getRecommended, (), (override));
    MOCK_METHOD(std::optional<ServerModel>, getLastSelectedServer, (), (override));
    MOCK_METHOD(std::optional<ServerModel>, getLastConnectedServer, (), (override));
    // Saves return a bare bool in the task, so ReturnTask(true) fits here, and a failed save is
    // scripted as false.
    MOCK_METHOD(QCoro::Task<bool>, saveKillSwitch, (bool), (override));
    MOCK_METHOD(QCoro::Task<bool>, saveAutoConnect, (bool), (override));
    MOCK_METHOD(QCoro::Task<bool>, saveLastSelected, (bool), (override));
    MOCK_METHOD(QCoro::Task<bool>, saveRecommended, (bool), (override));
    MOCK_METHOD(QCoro::Task<bool>, saveLastSelectedServer, (ServerModel), (override));
    MOCK_METHOD(QCoro::Task<bool>, saveLastConnectedServer, (ServerModel), (override));
};

}  // namespace tavix::testing
