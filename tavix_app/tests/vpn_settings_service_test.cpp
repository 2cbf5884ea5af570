/*
 * Checks VpnSettingsService, which keeps flags and servers in memory and writes them through the
 * user repository. fetch() reads one stored value into memory; save() changes the value in memory,
 * starts the write and returns without waiting for it, whereas the strategy setter waits for both
 * of its writes. The strict user mock rejects a write that a test did not announce. Normalising
 * works on values already in memory, so both strategy flags are fetched before it.
 */
#include "tavix_app/app/logic/vpn/vpn_settings_service.h"

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/mock_vpn_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrictMock;
using testing::ReturnTask;

// Everything set here follows from the id, so two calls with the same id give equal servers for
// the mock's argument matching.
ServerModel server(qint64 id)
{
    ServerModel s;
    s.id = id;
    s.domain = QStringLiteral("s%1.example").arg(id);
    return s;
}

class VpnSettingsServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<StrictMock<testing::MockUserRepository>> user =
        std::make_shared<StrictMock<testing::MockUserRepository>>();
    VpnSettingsService service{VpnUseCases::over(std::make_shared<NiceMock<testing::MockVPNRepository>>(),
                                                 std::make_shared<NiceMock<testing::MockAuthRepository>>(), user)};

    void fetchAll()
    {
        for (auto key : {SettingsPrefKey::isKillSwitch, SettingsPrefKey::isAutoConnect, SettingsPrefKey::isLastSelected,
                         SettingsPrefKey::isRecommended, SettingsPrefKey::lastSelectedServer,
                         SettingsPrefKey::lastConnectedServer}) {
            service.fetch(key);
        }
    }
};

TEST_F(VpnSettingsServiceTest, RecommendedReadsFalseUntilLoadedThenTheStoredDefault)
{
    EXPECT_FALSE(service.isRecommended());
    // The repository answers its defaults when nothing is stored (an unreadable server is none).
    EXPECT_CALL(*user, getKillSwitch()).WillOnce(Return(false));
    EXPECT_CALL(*user, getAutoConnect()).WillOnce(Return(false));
    EXPECT_CALL(*user, getLastSelected()).WillOnce(Return(false));
    EXPECT_CALL(*user, getRecommended()).WillOnce(Return(true));
    EXPECT_CALL(*user, getLastSelectedServer()).WillOnce(Return(std::nullopt));
    EXPECT_CALL(*user, getLastConnectedServer()).WillOnce(Return(std::nullopt));
    // Selected before the fetches, so the last check can show that none of them overwrites it.
    service.selectServer(server(4));
    fetchAll();
    EXPECT_TRUE(service.isRecommended());
    EXPECT_FALSE(service.isKillSwitch() || service.isAutoconnect() || service.isLastSelected());
    // A missing server is read as a default ServerModel, not as a missing value.
    EXPECT_EQ(service.lastSelectedServer(), ServerModel{});
    EXPECT_EQ(service.lastConnectedServer(), ServerModel{});
    EXPECT_EQ(service.selectedServer(), server(4)) << "the selected server is never loaded";
}

TEST_F(VpnSettingsServiceTest, FlagSaveNegatesAndWritesEachNewValue)
{
    ::testing::InSequence order;
    // save() takes no value for a flag: it negates the one in memory, so from false the writes are
    // true, then false, in that order.
    EXPECT_CALL(*user, saveKillSwitch(true)).WillOnce(ReturnTask(true));
    EXPECT_CALL(*user, saveKillSwitch(false)).WillOnce(ReturnTask(true));
    testing::await(service.save(SettingsPrefKey::isKillSwitch));
    EXPECT_TRUE(service.isKillSwitch());
    testing::await(service.save(SettingsPrefKey::isKillSwitch));
    EXPECT_FALSE(service.isKillSwitch());
}

TEST_F(VpnSettingsServiceTest, SaveReturnsBeforeTheWriteEnds)
{
    Completion<bool> written;
    EXPECT_CALL(*user, saveAutoConnect(true)).WillOnce([&](bool) -> QCoro::Task<bool> { co_return co_await written; });
    testing::await(service.save(SettingsPrefKey::isAutoConnect));
    EXPECT_TRUE(service.isAutoconnect());
    // Lets the suspended write end while the completion it refers to still exists.
    written.complete(true);
}

TEST_F(VpnSettingsServiceTest, SavingTheLastSelectedServerSelectsItAndKeepsTheObservableInStep)
{
    EXPECT_CALL(*user, saveLastSelectedServer(server(7))).WillOnce(ReturnTask(true));
    testing::await(service.save(SettingsPrefKey::lastSelectedServer, server(7)));
    EXPECT_EQ(service.selectedServer(), server(7));
    EXPECT_EQ(service.lastSelectedServer(), server(7));

    // Without a server argument the save writes a default ServerModel, which clears both the last
    // selected server and the current selection.
    EXPECT_CALL(*user, saveLastSelectedServer(ServerModel{})).WillOnce(ReturnTask(true));
    testing::await(service.save(SettingsPrefKey::lastSelectedServer));
    EXPECT_EQ(service.selectedServer(), ServerModel{});
    EXPECT_EQ(service.lastSelectedServer(), ServerModel{});
}

TEST_F(VpnSettingsServiceTest, NormalisationByStoredStrategyFlags)
{
    struct Case {
        bool recommended;
        bool lastSelected;
        bool writes;
        bool expectRecommended;
    };
    // Exactly one flag must be set afterwards. When both are equal, the recommended flag keeps its
    // value and the other becomes its opposite: false/false ends as last-selected, true/true as
    // recommended. A pair that already differs is left alone and nothing is written.
    for (const Case c : {Case{false, false, true, false}, Case{true, true, true, true}, Case{true, false, false, true},
                         Case{false, true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.recommended << c.lastSelected);
        EXPECT_CALL(*user, getRecommended()).WillOnce(Return(c.recommended));
        EXPECT_CALL(*user, getLastSelected()).WillOnce(Return(c.lastSelected));
        if (c.writes) {
            EXPECT_CALL(*user, saveRecommended(c.expectRecommended)).WillOnce(ReturnTask(true));
            EXPECT_CALL(*user, saveLastSelected(!c.expectRecommended)).WillOnce(ReturnTask(true));
        }
        service.fetch(SettingsPrefKey::isRecommended);
        service.fetch(SettingsPrefKey::isLastSelected);
        testing::await(service.normalizeServerSelectionStrategy());
        EXPECT_EQ(service.isRecommended(), c.expectRecommended);
        EXPECT_EQ(service.isLastSelected(), !c.expectRecommended);
        ::testing::Mock::VerifyAndClearExpectations(user.get());
    }
}

TEST_F(VpnSettingsServiceTest, StrategyAwaitsBothWritesAndAFailedWriteFailsIt)
{
    Completion<bool> recommendedWritten;
    EXPECT_CALL(*user, saveRecommended(false)).WillOnce([&](bool) -> QCoro::Task<bool> {
        co_return co_await recommendedWritten;
    });
    // The co_return after the throw makes the lambda a coroutine, so the exception is stored in
    // the task and surfaces on co_await instead of leaving the call itself.
    EXPECT_CALL(*user, saveLastSelected(true)).WillOnce([](bool) -> QCoro::Task<bool> {
        throw std::runtime_error("disk full");
        co_return true;
    });
    bool finished = false;
    bool failed = false;
    // Catches the failure inside the coroutine so that the test can look at the halfway state. It
    // uses locals by reference, so run must outlive the suspension.
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await service.setServerSelectionStrategy(false);
        } catch (const std::runtime_error&) {
            failed = true;
        }
        finished = true;
    };
    // Not awaited: it runs to the pending write and returns here, with the new strategy already
    // visible in memory.
    run();
    EXPECT_TRUE(service.isLastSelected());
    EXPECT_FALSE(finished) << "both writes are awaited";
    // The failed write is reported after the pending one has ended, not at once.
    recommendedWritten.complete(true);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(failed);
}

TEST_F(VpnSettingsServiceTest, SaveLastConnectedAwaitsTheWrite)
{
    EXPECT_CALL(*user, saveLastConnectedServer(server(3))).WillOnce(ReturnTask(true));
    testing::await(service.saveLastConnected(server(3)));
    EXPECT_EQ(service.lastConnectedServer(), server(3));
    ServerModel automatic;
    // An id of -1 marks the automatic server.
    automatic.id = -1;
    service.selectServer(automatic);
    EXPECT_TRUE(service.isAutoServerSelected());
}

}  // namespace
}  // namespace tavix
