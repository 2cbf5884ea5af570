/*
 * Runs small coroutines through the fake failure handler and checks both outcomes of handle: the
 * request's value, or an empty result with the failure recorded. The requests count their runs
 * through a counter owned by the test, which tells a request that failed from one that was never
 * started.
 */
#include "tavix_app/testing/fake_request_failure_handler.h"

#include "shared/testing/support/async_test.h"

namespace tavix::testing {
namespace {

QCoro::Task<Either<int>> succeed(int* calls)
{
    ++*calls;
    co_return 7;
}

QCoro::Task<Either<int>> fail(int* calls, RemoteExceptionKind kind)
{
    ++*calls;
    co_return failure(RemoteException(kind, 400));
}

TEST(RequestFailureHandlerTest, GivesTheValueOrReportsTheFailureAndGivesNone)
{
    FakeRequestFailureHandler handler;
    int calls = 0;
    EXPECT_EQ(await(handler.handle<int>([&] { return succeed(&calls); })), 7);
    EXPECT_TRUE(handler.failures.isEmpty());

    QList<RemoteException> seen;
    // The trailing true must come back in the recorded failure as useNoInternetErrorForTimeout,
    // and a server refusal must leave the dialog flag unset.
    const auto result = await(handler.handle<int>([&] { return fail(&calls, RemoteExceptionKind::serverDefined); },
                                                  [&](const RemoteException& e) { seen.append(e); }, true));
    EXPECT_FALSE(result.has_value());
    ASSERT_EQ(handler.failures.size(), 1);
    EXPECT_TRUE(handler.failures.at(0).useNoInternetErrorForTimeout);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).httpErrorCode(), 400);
    EXPECT_FALSE(handler.isErrorDialogShowing());
}

TEST(RequestFailureHandlerTest, AConnectionFailureLatchesTheFlagAndLaterCallsAreNotSent)
{
    FakeRequestFailureHandler handler;
    int calls = 0;
    bool onErrorCalled = false;
    EXPECT_FALSE(await(handler.handle<int>([&] { return fail(&calls, RemoteExceptionKind::timeout); },
                                           [&](const RemoteException&) { onErrorCalled = true; }))
                     .has_value());
    EXPECT_FALSE(onErrorCalled);  // the connection kinds never reach the caller's handler
    EXPECT_TRUE(handler.isErrorDialogShowing());

    // The flag is still set, so this request is not run and calls stays at 1; it becomes 2 only
    // after the flag is cleared below.
    EXPECT_FALSE(await(handler.handle<int>([&] { return succeed(&calls); })).has_value());
    EXPECT_EQ(calls, 1);

    handler.setErrorDialogShowing(false);
    EXPECT_EQ(await(handler.handle<int>([&] { return succeed(&calls); })), 7);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tavix::testing
