/*
 * Drives an endpoint store through a real service and use case, with only the two repositories at
 * the bottom mocked. Pasted text goes down to the catalog; once a code is accepted, the connection
 * is verified, and both answers come back as a bool result and three flags. The tests check which
 * flag each outcome leaves, that a code accepted before skips the catalog, and that loading ends
 * with the import itself, also when it throws.
 */
#include "tavix_app/app/endpoints/endpoint_service.h"
#include "tavix_app/app/endpoints/endpoint_store.h"

#include "domain/src/use_cases/endpoint/endpoint_use_case.h"
#include "domain/testing/mock_endpoint_connection_repository.h"
#include "domain/testing/mock_endpoint_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"

#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::awaitReply;
using tavix::testing::ReturnTask;
using tavix::testing::Started;
using ::testing::_;
using ::testing::NiceMock;

namespace {

class EndpointStoreTest : public ::testing::Test {
protected:
    EndpointStoreTest()
    {
        // Both repositories agree by default, so a test overrides just the answer it is about.
        ON_CALL(*catalog, importCode(_)).WillByDefault(ReturnTask(true));
        ON_CALL(*connection, verifyAfterImport()).WillByDefault(ReturnTask(true));
    }

    // Comparing the flags as one value also catches a flag that should have been cleared, not just
    // the one that should be set.
    struct Flags {
        bool loading, invalid, failed;
        bool operator==(const Flags&) const = default;
    };
    Flags flags() const { return {store.isLoading(), store.isCodeInvalid(), store.isConnectionFailed()}; }

    std::shared_ptr<NiceMock<tavix::testing::MockEndpointRepository>> catalog =
        std::make_shared<NiceMock<tavix::testing::MockEndpointRepository>>();
    std::shared_ptr<NiceMock<tavix::testing::MockEndpointConnectionRepository>> connection =
        std::make_shared<NiceMock<tavix::testing::MockEndpointConnectionRepository>>();
    // Has to stay below the two mocks: members are initialised in declaration order, and this one
    // copies their pointers.
    EndpointStore store{std::make_shared<EndpointService>(std::make_shared<EndpointUseCase>(catalog, connection))};
};

TEST_F(EndpointStoreTest, OutcomesOfAnImport)
{
    struct Case {
        const char* name;
        QString pasted;
        bool accepted, verified;
        bool result;
        Flags after;
    };
    // One store runs through all rows, so each row also proves that the flags of the row before
    // are gone. The accepted codes differ, "CODE" and "CODE2", because a repeated one would not
    // reach the catalog.
    const Case cases[] = {
        {"accepted and working", QStringLiteral(" \n CODE\t\r\n"), true, true, true, {false, false, false}},
        {"rejected", QStringLiteral("bad"), false, true, false, {false, true, false}},
        {"empty clipboard", QString(), false, true, false, {false, true, false}},
        {"accepted, no base answers", QStringLiteral("CODE2"), true, false, false, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::Mock::VerifyAndClearExpectations(catalog.get());
        // The catalog must get the trimmed text: " \n CODE\t\r\n" arrives as "CODE". An empty
        // clipboard is still sent on and refused there.
        EXPECT_CALL(*catalog, importCode(c.pasted.trimmed())).WillOnce(ReturnTask(c.accepted));
        ON_CALL(*connection, verifyAfterImport()).WillByDefault(ReturnTask(c.verified));
        EXPECT_EQ(await(store.importCode(c.pasted)), c.result);
        EXPECT_EQ(flags(), c.after);
    }
}

TEST_F(EndpointStoreTest, TheLastAcceptedCodeIsOnlyVerifiedAgain)
{
    // Two imports but one catalog call: "  CODE  " trims to the code already accepted, so the
    // second goes straight to the verification.
    EXPECT_CALL(*catalog, importCode(QStringLiteral("CODE"))).Times(1).WillOnce(ReturnTask(true));
    EXPECT_CALL(*connection, verifyAfterImport()).WillOnce(ReturnTask(false)).WillOnce(ReturnTask(true));

    EXPECT_FALSE(await(store.importCode(QStringLiteral("CODE"))));
    EXPECT_TRUE(store.isConnectionFailed());  // the catalog stays; a second paste only re-verifies
    EXPECT_TRUE(await(store.importCode(QStringLiteral("  CODE  "))));
    EXPECT_EQ(flags(), (Flags{false, false, false}));
}

TEST_F(EndpointStoreTest, FlagsChangeTogetherAndResetLeavesARunningImportLoading)
{
    store.clearError();
    // Leaves the invalid flag set, so the next import has something to clear when it starts.
    ON_CALL(*catalog, importCode(_)).WillByDefault(ReturnTask(false));
    await(store.importCode(QStringLiteral("bad")));
    ASSERT_TRUE(store.isCodeInvalid());

    Completion<bool> verified;
    ON_CALL(*catalog, importCode(_)).WillByDefault(ReturnTask(true));
    // Holds the verification open until the test completes it, which keeps the import running
    // while the flags are read.
    EXPECT_CALL(*connection, verifyAfterImport()).WillOnce([&]() { return awaitReply(verified); });
    QSignalSpy invalidSpy(&store, &EndpointStore::isCodeInvalidChanged);
    bool loadingSeenWithInvalid = false;
    // Reads both flags from inside the signal. A store that signalled loading before clearing the
    // invalid flag would be caught here, though the end state looks the same.
    QObject::connect(&store, &EndpointStore::isLoadingChanged,
                     [&]() { loadingSeenWithInvalid = store.isLoading() && store.isCodeInvalid(); });
    Started<bool> import(store.importCode(QStringLiteral("CODE")));
    EXPECT_FALSE(loadingSeenWithInvalid);  // observers saw the three flags change at once
    EXPECT_EQ(invalidSpy.count(), 1);
    EXPECT_EQ(flags(), (Flags{true, false, false}));

    // A reset must not hide an import that still runs; loading drops when that import gets its
    // answer.
    store.reset();
    EXPECT_TRUE(store.isLoading());
    verified.complete(true);
    EXPECT_TRUE(import.value());
    EXPECT_FALSE(store.isLoading());
}

TEST_F(EndpointStoreTest, AThrowClearsLoadingAndGoesOn)
{
    // The unreachable co_return makes the lambda a coroutine, so the exception travels inside the
    // task instead of leaving the call directly.
    ON_CALL(*connection, verifyAfterImport()).WillByDefault([]() -> QCoro::Task<bool> {
        throw std::runtime_error("boom");
        co_return false;
    });
    EXPECT_THROW(await(store.importCode(QStringLiteral("CODE"))), std::runtime_error);
    // An exception is neither a refused code nor a failed connection, so no error flag is set.
    EXPECT_EQ(flags(), (Flags{false, false, false}));
}

}  // namespace
