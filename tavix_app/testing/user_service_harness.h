/*
 * Wires a UserService to mocked repositories and recording fakes, with default answers that
 * describe a signed-in account. The service reaches the mocks through the shared pointers given to
 * it, so a test changes an answer by setting a new default or expectation on auth or user.
 * Failures, notifications and events can be read afterwards from the harness members. The
 * navigation service and the timers come from the caller.
 */
#pragma once

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/ready_task.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/testing/account_replies.h"
#include "tavix_app/testing/fake_account_notifications.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/fake_vpn_control.h"
#include "tavix_app/testing/recording_event_sink.h"

#include <gmock/gmock.h>

#include <memory>

namespace tavix::testing {

// A UserService over repository mocks that answer for a signed-in account with empty lists, and
// the fakes its store needs besides (the VPN control). Tests replace the answers they care about.
class UserServiceHarness {
public:
    // The service is built in the initialiser list, so the members passed to it must stay declared
    // above it. The answers below are set after that and serve the calls made from then on.
    UserServiceHarness(NavigationService& navigation, TimerService& timers)
        : service(auth, user, requests, notifications, events, navigation, timers)
    {
        using ::testing::_;
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(true));
        // Wrapping a value in Either makes a successful reply; a test that needs an error installs
        // a failure instead.
        ON_CALL(*auth, requestLogout()).WillByDefault(ReturnTask(Either<bool>(true)));
        ON_CALL(*user, fetchUser()).WillByDefault(ReturnTask(Either<UserDetailModel>(account(1))));
        ON_CALL(*user, fetchPersonalInfo()).WillByDefault(ReturnTask(Either<PersonalInfoModel>(PersonalInfoModel{})));
        ON_CALL(*user, fetchActiveUserPlan()).WillByDefault(ReturnTask(Either<UserPlanModel>(UserPlanModel{})));
        ON_CALL(*user, fetchTrafficQuota()).WillByDefault(ReturnTask(Either<TrafficQuotaModel>(TrafficQuotaModel{})));
        // The wildcard accepts whatever query is passed, so each request for a page gets the same
        // empty one.
        ON_CALL(*user, fetchCouponsList(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<CouponModel>>(PaginationModel<CouponModel>{})));
        ON_CALL(*user, fetchTickets(_))
            .WillByDefault(ReturnTask(Either<PaginationModel<TicketModel>>(PaginationModel<TicketModel>{})));
    }

    std::shared_ptr<::testing::NiceMock<MockAuthRepository>> auth =
        std::make_shared<::testing::NiceMock<MockAuthRepository>>();
    std::shared_ptr<::testing::NiceMock<MockUserRepository>> user =
        std::make_shared<::testing::NiceMock<MockUserRepository>>();
    FakeRequestFailureHandler requests;
    FakeAccountNotifications notifications;
    RecordingEventSink events;
    UserService service;
    // This is not passed to the service here; a test that needs the two together connects them
    // itself.
    FakeVpnControl vpn;
};

}  // namespace tavix::testing
