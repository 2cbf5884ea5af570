/*
 * Tests the list of signed-in devices at three levels: the service's sort order, the store with
 * its confirmation dialogs, and the QML page over that store. The mocked repository answers
 * nothing by itself: each request leaves an open completion in a list, and the test completes it
 * when and in whatever order it likes. That makes overlaps between loads, single deletions and
 * signing out the others repeatable. Dialogs go through a real NavigationService, where tests find
 * the top one and close it with true or false.
 */
#include "tavix_app/app/devices/device_sessions_service.h"
#include "tavix_app/app/devices/device_sessions_store.h"

#include "domain/src/use_cases/user/delete_device_session_use_case.h"
#include "domain/src/use_cases/user/delete_other_device_sessions_use_case.h"
#include "domain/src/use_cases/user/fetch_device_sessions_use_case.h"
#include "domain/testing/mock_user_repository.h"
#include "shared/async/completion.h"
#include "shared/async/spawn.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/dialog_session.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/qml_page_host.h"
#include "shared/config/service_locator.h"
#include "tavix_app/route_scope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using Sessions = QList<DeviceSessionModel>;

DeviceSessionModel session(qint64 id, const QString& lastSeenAt, bool isCurrent = false)
{
    DeviceSessionModel model;
    model.id = id;
    model.lastSeenAt = lastSeenAt;
    model.isCurrent = isCurrent;
    return model;
}

// Keeps the order of the list, so comparing ids also checks the sorting.
QList<qint64> ids(const Sessions& sessions)
{
    QList<qint64> result;
    for (const auto& s : sessions) {
        result << s.id;
    }
    return result;
}

// Every request waits for the test.
class DeviceSessionsTest : public ::testing::Test {
protected:
    DeviceSessionsTest()
    {
        LocalizationScope::instance().load(QLocale(QLocale::English));
        // A plain QObject plays the overlay host, with its ready property set before it is
        // attached.
        host.setProperty("ready", true);
        navigation.attachOverlayHost(&host);
        navigation.setRouter(&router);
        // Each fetch adds its own completion, so loads[i] belongs to the i-th request and can be
        // answered out of turn.
        ON_CALL(*repository, fetchDeviceSessions()).WillByDefault([this]() {
            loads << Completion<Either<Sessions>>();
            return awaitReply(loads.last());
        });
        // Both kinds of deletion share the deletions list, but only this one records an id.
        ON_CALL(*repository, deleteDeviceSession(_)).WillByDefault([this](qint64 id) {
            deletedIds << id;
            deletions << Completion<Either<bool>>();
            return awaitReply(deletions.last());
        });
        ON_CALL(*repository, deleteOtherDeviceSessions()).WillByDefault([this]() {
            deletions << Completion<Either<bool>>();
            return awaitReply(deletions.last());
        });
        service = std::make_shared<DeviceSessionsService>(
            DeviceSessionsService::UseCases{std::make_shared<FetchDeviceSessionsUseCase>(repository),
                                            std::make_shared<DeleteDeviceSessionUseCase>(repository),
                                            std::make_shared<DeleteOtherDeviceSessionsUseCase>(repository)},
            requests);
        // Creating the store starts the first load, so the repository's replies must be set up
        // before this line.
        store = std::make_unique<DeviceSessionsStore>(service, navigation);
    }

    ~DeviceSessionsTest() override
    {
        // The fixture lets go of store and service first, then answers what is still open so that
        // waiting coroutines can end. Requests the test has already answered are completed a
        // second time here, which must stay harmless.
        store.reset();
        service.reset();
        for (qsizetype i = 0; i < loads.size(); ++i) {
            loads[i].complete(failure(RemoteException()));
        }
        for (qsizetype i = 0; i < deletions.size(); ++i) {
            deletions[i].complete(failure(RemoteException()));
        }
        LocalizationScope::instance().reset();
    }

    // Three sessions: 1 current, 2 and 3 others.
    void loaded()
    {
        // Answers the newest load. The sessions come in the order the store shows: the current
        // one, then 10 May, then 1 May.
        loads.last().complete(Sessions{session(1, "2024-05-09T10:00:00Z", true), session(2, "2024-05-10T10:00:00Z"),
                                       session(3, "2024-05-01T10:00:00Z")});
    }

    // Null when no dialog is open, which the tests use to show that none appeared.
    DialogSession* topDialog() const
    {
        const QVariantList dialogs = navigation.dialogs();
        return dialogs.isEmpty() ? nullptr : qobject_cast<DialogSession*>(dialogs.last().value<QObject*>());
    }

    FakeTimerService timers;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, nullptr};
    QObject host;
    std::shared_ptr<NiceMock<MockUserRepository>> repository = std::make_shared<NiceMock<MockUserRepository>>();
    std::shared_ptr<FakeRequestFailureHandler> requests = std::make_shared<FakeRequestFailureHandler>();
    QList<Completion<Either<Sessions>>> loads;
    QList<Completion<Either<bool>>> deletions;
    QList<qint64> deletedIds;
    std::shared_ptr<DeviceSessionsService> service;
    std::unique_ptr<DeviceSessionsStore> store;
};

TEST(DeviceSessionsOrder, CurrentFirstThenNewestThenUnreadable)
{
    // Session 3 leads because it is current, although 4 is newer. Session 4 has no zone mark and
    // still counts as readable.
    const Sessions sorted = DeviceSessionsService::sorted(
        {session(1, "bad"), session(2, "2024-05-01T10:00:00Z"), session(3, "2024-05-09T10:00:00Z", true),
         session(4, "2024-05-10T10:00:00"), session(5, "")});
    const QList<qint64> order = ids(sorted);
    EXPECT_EQ(order.mid(0, 3), (QList<qint64>{3, 4, 2}));
    // Compared as a set: the order among unreadable dates is left open.
    EXPECT_EQ(QSet<qint64>(order.begin() + 3, order.end()), (QSet<qint64>{1, 5}));
}

TEST_F(DeviceSessionsTest, LoadsOnCreationAndDropsAnOvertakenLoad)
{
    ASSERT_EQ(loads.size(), 1);
    EXPECT_TRUE(store->isLoading());
    store->load();
    // The second load is answered first. The late reply to the first one, with session 9, must not
    // replace the list.
    loads[1].complete(Sessions{session(1, "2024-05-09T10:00:00Z", true)});
    loads[0].complete(Sessions{session(9, "2024-05-09T10:00:00Z")});
    EXPECT_EQ(ids(store->sessions()), QList<qint64>{1});
    EXPECT_FALSE(store->isLoading());
    EXPECT_FALSE(store->canDeleteOthers());  // only the current session

    store->load();
    // A failed reload ends the loading state but costs nothing of the list.
    loads[2].complete(failure(RemoteException(RemoteExceptionKind::serverUndefined, 500)));
    EXPECT_EQ(ids(store->sessions()), QList<qint64>{1});  // kept
    EXPECT_FALSE(store->isLoading());
}

TEST_F(DeviceSessionsTest, ASingleDeletionIsConfirmedOnceAndKeepsTheSessionWhenRefused)
{
    loaded();
    EXPECT_TRUE(store->canDeleteOthers());
    store->askDelete(3);
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(topDialog()->properties().value("title"), AppLocalizations::of()->deleteDeviceSessionTitle());
    topDialog()->close(true);
    ASSERT_EQ(deletedIds, QList<qint64>{3});
    EXPECT_TRUE(store->pendingDeleteIds().contains(3));
    // Signing out the others is blocked while a single deletion runs.
    EXPECT_FALSE(store->canDeleteOthers());

    store->askDelete(3);  // already pending: no dialog
    EXPECT_EQ(topDialog(), nullptr);
    store->askDeleteOtherSessions();
    EXPECT_EQ(topDialog(), nullptr);

    // A reply of false is not an error, yet the session stays and can be deleted again.
    deletions[0].complete(false);
    EXPECT_EQ(ids(store->sessions()), (QList<qint64>{1, 2, 3}));
    EXPECT_TRUE(store->pendingDeleteIds().isEmpty());

    store->askDelete(2);
    topDialog()->close(false);  // cancelled
    EXPECT_EQ(deletedIds.size(), 1);
    // Deletes without asking; only askDelete opens the dialog.
    store->delete_(2);
    deletions[1].complete(true);
    EXPECT_EQ(ids(store->sessions()), (QList<qint64>{1, 3}));
}

// The page reloads when it is opened: a removal that ends while that reload runs is not undone
// by a reply the server read before the removal.
TEST_F(DeviceSessionsTest, ARemovalThatEndsDuringALoadStaysRemoved)
{
    loaded();
    store->load();
    store->delete_(3);
    deletions[0].complete(true);
    EXPECT_EQ(ids(store->sessions()), (QList<qint64>{1, 2}));
    // This reply still lists session 3, as if the server had read it before the removal.
    loads[1].complete(Sessions{session(1, "2024-05-09T10:00:00Z", true), session(2, "2024-05-10T10:00:00Z"),
                               session(3, "2024-05-01T10:00:00Z")});
    EXPECT_EQ(ids(store->sessions()), (QList<qint64>{1, 2}));

    // A later load shows what the server lists.
    store->load();
    // Session 3 is listed again and 2 is missing, and the store follows both: a removal only
    // filters the load it overlapped.
    loads[2].complete(Sessions{session(1, "2024-05-09T10:00:00Z", true), session(3, "2024-05-01T10:00:00Z")});
    EXPECT_EQ(ids(store->sessions()), (QList<qint64>{1, 3}));
}

TEST_F(DeviceSessionsTest, SigningOutTheOthersLeavesTheCurrentAndEndsAConcurrentLoad)
{
    loaded();
    store->askDeleteOtherSessions();
    ASSERT_NE(topDialog(), nullptr);
    topDialog()->close(true);
    EXPECT_TRUE(store->isDeletingOthers());
    // Calls the service directly, past the dialog, to show that the service itself refuses a
    // second run.
    spawn(service->deleteOtherSessions(), QStringLiteral("test"));  // excluded while running
    EXPECT_EQ(deletions.size(), 1);

    store->load();
    EXPECT_TRUE(store->isLoading());
    // Success removes the others locally and also ends the running load, although loads[1] has no
    // answer yet.
    deletions[0].complete(true);
    EXPECT_EQ(ids(store->sessions()), QList<qint64>{1});
    EXPECT_FALSE(store->isLoading());
    EXPECT_FALSE(store->isDeletingOthers());
    loads[1].complete(Sessions{session(1, "", true), session(2, "")});  // stale
    EXPECT_EQ(ids(store->sessions()), QList<qint64>{1});
}

TEST_F(DeviceSessionsTest, TheServiceOutlivesADisposedStoreMidRequest)
{
    store->dispose();
    store.reset();
    std::weak_ptr<DeviceSessionsService> weak = service;
    service.reset();
    // The request in flight now holds the last reference to the service. Answering it below ends
    // the request and frees the service.
    EXPECT_FALSE(weak.expired());
    loaded();
    EXPECT_TRUE(weak.expired());
}

// The page over the store: the list, the remove control, the barrier and the reload on opening.
class DeviceSessionsPageTest : public DeviceSessionsTest {
protected:
    DeviceSessionsPageTest()
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        // The cards show dates without a zone. With a fixed UTC, 10:00Z on 10 May reads
        // 10.05.2024; fourteen hours ahead it would be the 11th.
        qputenv("TZ", "UTC");
        serviceLocator().registerSingleton<FrameScheduler>(frames);
        // The scope hands out a raw pointer, so the fixture keeps ownership and the store must
        // outlive the view.
        scope.provide(ScopedProvider{QStringLiteral("deviceSessionsStore"), [this](RouteScope&) { return store.get(); }, {}, false});
    }
    ~DeviceSessionsPageTest() override
    {
        // This destructor runs before the base one, so the page is gone while the store it shows
        // still exists.
        view.clear();
        serviceLocator().unregister<FrameScheduler>();
    }

    QQuickItem* show()
    {
        return view.show("DeviceSessionsView {}", {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(&scope)}});
    }
    // Card parts share their object names, so the search starts from the card with this id. Null
    // if the card or the part does not exist.
    QQuickItem* inCard(qint64 id, const QString& name) const
    {
        QQuickItem* card = view.item(QStringLiteral("deviceSessionCard_%1").arg(id));
        return card ? card->findChild<QQuickItem*>(name) : nullptr;
    }

    std::shared_ptr<FakeFrameScheduler> frames = std::make_shared<FakeFrameScheduler>();
    RouteScope scope{QStringLiteral("main")};
    QmlPageHost view;
};

TEST_F(DeviceSessionsPageTest, ShimmerOnlyWhileTheFirstLoadRunsThenTheCardsAndAReloadAfterTheFirstFrame)
{
    ASSERT_NE(show(), nullptr);
    // The store's first load has been waiting since the fixture was built, so the page opens with
    // no list yet.
    EXPECT_TRUE(view.shown("deviceSessionsShimmer"));
    EXPECT_FALSE(view.shown("deviceSessionsEmpty"));
    loaded();
    view.settle();
    EXPECT_FALSE(view.shown("deviceSessionsShimmer"));
    ASSERT_NE(inCard(1, "deviceSessionStatus"), nullptr);
    EXPECT_EQ(inCard(1, "deviceSessionStatus")->property("text").toString(), "Current device");
    // The remove control exists on the current device's card too, but is hidden there.
    EXPECT_FALSE(inCard(1, "deviceSessionRemove")->isVisible());
    EXPECT_EQ(inCard(2, "deviceSessionStatus")->property("text").toString(), "Last login: 10.05.2024");
    EXPECT_TRUE(inCard(2, "deviceSessionRemove")->isVisible());

    // The reload on opening waits for this frame; until here only the store's own first load was
    // sent.
    frames->frame();
    EXPECT_EQ(loads.size(), 2);  // reloaded with the list kept on screen
    view.settle();
    EXPECT_FALSE(view.shown("deviceSessionsShimmer"));
    EXPECT_NE(inCard(3, "deviceSessionRemove"), nullptr);
    view.screenshot(QStringLiteral("device_sessions"));
}

TEST_F(DeviceSessionsPageTest, RemovingShowsASpinnerThatTakesNoTapAndAFailureBringsTheIconBack)
{
    ASSERT_NE(show(), nullptr);
    loaded();
    view.settle();
    view.click(inCard(2, "deviceSessionRemove"));
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(topDialog()->properties().value("contentWidth").toInt(), 256);
    topDialog()->close(true);
    view.settle();
    EXPECT_EQ(deletedIds, QList<qint64>{2});
    EXPECT_TRUE(inCard(2, "deviceSessionPending")->isVisible());
    EXPECT_FALSE(inCard(2, "deviceSessionRemove")->isVisible());
    // A tap on the spinner must not ask again while the deletion runs.
    view.click(inCard(2, "deviceSessionPending"));
    EXPECT_EQ(topDialog(), nullptr);

    // After a failure the card offers removal again and the session is still listed.
    deletions.last().complete(failure(RemoteException(RemoteExceptionKind::network)));
    view.settle();
    EXPECT_TRUE(inCard(2, "deviceSessionRemove")->isVisible());
    EXPECT_EQ(ids(store->sessions()), (QList<qint64>{1, 2, 3}));
}

TEST_F(DeviceSessionsPageTest, TheBarrierTakesEveryTapAndKeyUntilTheSignOutEnds)
{
    ASSERT_NE(show(), nullptr);
    loaded();
    view.settle();
    view.click(QStringLiteral("deleteOtherSessionsButton"));
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(topDialog()->properties().value("contentWidth").toInt(), 256);
    topDialog()->close(true);
    view.settle();
    ASSERT_TRUE(view.shown("deviceSessionsBarrier"));
    view.screenshot(QStringLiteral("device_sessions_barrier"));

    // Tries both ways past the barrier: a tap on a card's remove control, then Tab and Space to
    // reach and press a control by keyboard.
    view.click(inCard(3, "deviceSessionRemove"));
    view.key(Qt::Key_Tab);
    view.key(Qt::Key_Space);
    EXPECT_EQ(topDialog(), nullptr);
    // The sign-out itself leaves no id here, so an entry could only come from a single deletion
    // that slipped through.
    EXPECT_TRUE(deletedIds.isEmpty());

    // The barrier goes on failure too; otherwise the page would stay blocked.
    deletions.last().complete(failure(RemoteException(RemoteExceptionKind::serverUndefined, 503)));
    view.settle();
    EXPECT_FALSE(view.shown("deviceSessionsBarrier"));
    EXPECT_EQ(ids(store->sessions()), (QList<qint64>{1, 2, 3}));
}

TEST_F(DeviceSessionsPageTest, OnlyTheCurrentSessionLeavesSignOutAllInert)
{
    ASSERT_NE(show(), nullptr);
    loads.last().complete(Sessions{session(1, "", true)});
    view.settle();
    EXPECT_FALSE(inCard(1, "deviceSessionRemove")->isVisible());
    view.click(QStringLiteral("deleteOtherSessionsButton"));
    EXPECT_EQ(topDialog(), nullptr);
    // The button is also out of the tab order, so the keyboard cannot reach it either.
    EXPECT_FALSE(view.tabTo(QStringLiteral("deleteOtherSessionsButton")));
}

TEST_F(DeviceSessionsPageTest, AnEmptyListSaysSo)
{
    ASSERT_NE(show(), nullptr);
    // A successful reply with no sessions shows the empty text; while the first load was open it
    // stayed hidden.
    loads.last().complete(Sessions{});
    view.settle();
    EXPECT_TRUE(view.shown("deviceSessionsEmpty"));
    EXPECT_FALSE(view.shown("deviceSessionsShimmer"));
}

}  // namespace
