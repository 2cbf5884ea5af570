/*
 * Runs the history service and the store above it against a mock repository and checks paging,
 * reloads, grouping by day, the sticky date, the period picker and country codes. A fetch records
 * its query and waits on a completion, so a test picks when and in what order replies arrive.
 * Building a store already sends the first request; tests then answer by index and read the
 * store's state. Timers, frames and the wall clock are fakes, which keeps the results independent
 * of real time.
 */
#include "tavix_app/app/history/connection_history_service.h"
#include "tavix_app/app/history/connection_history_store.h"

#include "domain/testing/mock_user_repository.h"
#include "shared/async/completion.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_request_failure_handler.h"

#include <QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using Page = PaginationModel<ConnectionHistoryModel>;

ConnectionHistoryModel entry(const QString& startedAt, const QString& countryName = {})
{
    ConnectionHistoryModel model;
    model.startedAt = startedAt;
    model.countryName = countryName;
    return model;
}

// Entries n..n+count-1, one per hour going back from 2024-05-10 23:00 UTC.
Page page(int first, int count, qint64 total)
{
    // `first` is a zero-based offset: entry 25 is 25 hours before the newest, so
    // 2024-05-09T22:00:00Z. `total` is what the server claims to hold, set apart from `count` so
    // that a page can announce more to come.
    Page result;
    result.total = total;
    const QDateTime newest(QDate(2024, 5, 10), QTime(23, 0), Qt::UTC);
    for (int i = first; i < first + count; ++i) {
        result.items << entry(newest.addSecs(-3600LL * i).toString(Qt::ISODate));
    }
    return result;
}

// Taking the completion by value puts it in the coroutine frame, so the waiting request does not
// depend on an element of `replies`, which may move as the list grows.
QCoro::Task<Either<Page>> awaitReply(Completion<Either<Page>> reply)
{
    co_return co_await reply;
}

// Every request waits until the test answers it.
class ConnectionHistoryTest : public ::testing::Test {
protected:
    ConnectionHistoryTest()
    {
        // Days are grouped in local time, and a timestamp without an offset is read as local, so
        // the zone has to be fixed for the expected dates to hold on any machine.
        qputenv("TZ", "UTC");
        ON_CALL(*repository, fetchConnectionHistory(_)).WillByDefault([this](ConnectionHistoryQueryModel query) {
            // Both lists grow together, so `queries[i]` and `replies[i]` belong to the same
            // request.
            queries << query;
            replies << Completion<Either<Page>>();
            return awaitReply(replies.last());
        });
        // Noon on 20 May makes that day the last one the period picker accepts.
        timers->setWallClock(QDateTime(QDate(2024, 5, 20), QTime(12, 0), Qt::UTC));
    }

    // A request left waiting holds its service (and the mock) until it is answered.
    ~ConnectionHistoryTest() override
    {
        // The size is read again on each pass, so a request added while failing an earlier one is
        // completed too. Replies the test has answered are completed a second time here.
        for (qsizetype i = 0; i < replies.size(); ++i) {
            replies[i].complete(failure(RemoteException()));
        }
        timers->flush();
    }

    std::shared_ptr<ConnectionHistoryService> makeService(ConnectionHistoryService::Countries countries = {})
    {
        return std::make_shared<ConnectionHistoryService>(
            std::make_shared<FetchConnectionHistoryUseCase>(repository), handler, std::move(countries));
    }

    // Also replaces the fixture's `service`, so a test can inspect the service that its store
    // uses. The store's constructor starts loading, which makes request 0 exist on return.
    std::unique_ptr<ConnectionHistoryStore> makeStore()
    {
        service = makeService();
        return std::make_unique<ConnectionHistoryStore>(service, timers, frames,
                                                        [this](const QString& route) { routes << route; });
    }

    // The index must belong to a request already made. Flushing the fake timers afterwards lets
    // work scheduled by the reply finish before the test's next check.
    void answer(int index, Either<Page> reply)
    {
        replies[index].complete(std::move(reply));
        timers->flush();
    }

    std::shared_ptr<NiceMock<MockUserRepository>> repository = std::make_shared<NiceMock<MockUserRepository>>();
    std::shared_ptr<FakeRequestFailureHandler> handler = std::make_shared<FakeRequestFailureHandler>();
    std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
    std::shared_ptr<FakeFrameScheduler> frames = std::make_shared<FakeFrameScheduler>();
    std::shared_ptr<ConnectionHistoryService> service;
    QList<ConnectionHistoryQueryModel> queries;
    QList<Completion<Either<Page>>> replies;
    QStringList routes;
};

// With 60 entries and 25 a page, the three pages hold 25, 25 and 10.
TEST_F(ConnectionHistoryTest, PagesUntilTheTotalThenAsksNoMore)
{
    auto store = makeStore();
    ASSERT_EQ(queries.size(), 1);
    EXPECT_TRUE(store->isLoading());
    answer(0, page(0, 25, 60));
    EXPECT_TRUE(store->hasMore());
    EXPECT_EQ(service->nextPage(), 2);
    EXPECT_FALSE(store->isLoading());

    // The second argument is the extent left below the view: 150 is near enough to the end to ask
    // for page 2.
    store->reportScroll(100, 150, 0, {});
    store->reportScroll(120, 130, 0, {});  // one further page at a time
    ASSERT_EQ(queries.size(), 2);
    EXPECT_EQ(queries[1].page, 2);
    EXPECT_EQ(queries[1].maxResults, 25);
    EXPECT_TRUE(store->isLoadingMore());
    // The two flags are separate: `isLoading` is for the first page, `isLoadingMore` for a page
    // appended to a list already shown.
    EXPECT_FALSE(store->isLoading());
    answer(1, page(25, 25, 60));
    store->loadMore();
    answer(2, page(50, 10, 60));
    EXPECT_FALSE(store->hasMore());
    EXPECT_EQ(store->sortedItems().size(), 60);
    EXPECT_EQ(store->itemsModel()->count(), 60);

    // Nothing is left below, which would normally ask for a page, but 60 of 60 entries are loaded.
    store->reportScroll(900, 0, 0, {});
    EXPECT_EQ(queries.size(), 3);
}

TEST_F(ConnectionHistoryTest, AFailedPageKeepsTheEntriesAndIsAskedForAgain)
{
    auto store = makeStore();
    answer(0, page(0, 25, 60));
    store->loadMore();
    answer(1, failure(RemoteException(RemoteExceptionKind::serverUndefined, 500)));
    EXPECT_TRUE(store->hasError());
    EXPECT_FALSE(store->isLoadingMore());
    EXPECT_EQ(store->sortedItems().size(), 25);
    EXPECT_EQ(handler->failures.size(), 1);

    // The page number advances only on success, so the retry asks for page 2 again. Starting it
    // clears the error before any reply arrives.
    store->loadMore();
    ASSERT_EQ(queries.size(), 3);
    EXPECT_EQ(queries[2].page, 2);
    EXPECT_FALSE(store->hasError());
}

TEST_F(ConnectionHistoryTest, AReloadVoidsAnOlderReply)
{
    auto store = makeStore();
    answer(0, page(0, 25, 60));
    store->loadMore();
    // Page 2 is still unanswered here, so request 1 and the reload, request 2, are in flight
    // together.
    store->load();
    ASSERT_EQ(queries.size(), 3);
    EXPECT_EQ(queries[2].page, 1);
    // A silent reload over a filled list: the list stays, no indicator for it.
    EXPECT_EQ(store->sortedItems().size(), 25);
    // The replies come in reverse order. Were the late page accepted, its 25 entries would join
    // the 5 and its total of 60 would make `hasMore` true again.
    answer(2, page(0, 5, 5));
    answer(1, page(25, 25, 60));  // the stale page changes nothing
    EXPECT_EQ(store->sortedItems().size(), 5);
    EXPECT_FALSE(store->hasMore());
    EXPECT_FALSE(store->isLoadingMore());
}

TEST_F(ConnectionHistoryTest, AClearingReloadEmptiesAtOnceAndShowsLoading)
{
    auto store = makeStore();
    answer(0, page(0, 25, 60));
    // Passing true drops the old entries before the reply comes, and with them the sticky date.
    // The request stays open until the fixture's destructor fails it.
    store->load(true);
    EXPECT_TRUE(store->sortedItems().isEmpty());
    EXPECT_EQ(store->itemsModel()->count(), 0);
    EXPECT_TRUE(store->isLoading());
    EXPECT_FALSE(store->visibleDate().has_value());
}

TEST_F(ConnectionHistoryTest, TheServiceOutlivesAStoreDroppedMidRequest)
{
    auto store = makeStore();
    // The store and then the fixture give up their references, leaving the pending fetch as the
    // sole owner. Answering it ends the coroutine and releases the service.
    store.reset();
    std::weak_ptr<ConnectionHistoryService> weak = service;
    service.reset();
    EXPECT_FALSE(weak.expired());  // held by its running fetch
    answer(0, page(0, 3, 3));
    EXPECT_TRUE(weak.expired());
}

TEST_F(ConnectionHistoryTest, GroupsByLocalDayNewestFirstLeavingUnreadableDatesOut)
{
    auto store = makeStore();
    Page reply;
    // Two entries fall on each of two days, in mixed order. The fifth cannot be parsed: it stays
    // in the service's 5 items but is in no group, so the group rows add up to 4.
    reply.total = 5;
    reply.items = {entry("2024-05-09T08:00:00Z"), entry("not a date"), entry("2024-05-10T01:00:00Z"),
                   entry("2024-05-09T20:00:00Z"), entry("2024-05-10T22:30:00")};
    answer(0, reply);

    ASSERT_EQ(store->groups().size(), 2);
    EXPECT_EQ(store->groups()[0].date, QDate(2024, 5, 10));
    EXPECT_EQ(store->groups()[1].date, QDate(2024, 5, 9));
    // Group rows are indexes into `sortedItems`, not into the order the server sent.
    const auto& sorted = store->sortedItems();
    EXPECT_EQ(sorted[store->groups()[0].rows[0]].startedAt, "2024-05-10T22:30:00");
    EXPECT_EQ(sorted[store->groups()[1].rows[0]].startedAt, "2024-05-09T20:00:00Z");
    EXPECT_EQ(store->groups()[0].rows.size() + store->groups()[1].rows.size(), 4);
    EXPECT_EQ(service->items().size(), 5);
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 10));
}

TEST_F(ConnectionHistoryTest, APageNewerThanTheShownEntriesIsSortedIn)
{
    auto store = makeStore();
    Page first;
    first.total = 4;
    first.items = {entry("2024-05-10T10:00:00Z"), entry("2024-05-08T10:00:00Z")};
    answer(0, first);
    Page second;
    second.total = 4;
    // 9 May belongs between the 10 and 8 May already shown, so appending the page would break the
    // order.
    second.items = {entry("2024-05-07T10:00:00Z"), entry("2024-05-09T10:00:00Z")};
    store->loadMore();
    answer(1, second);

    QStringList order;
    for (const auto& item : store->sortedItems()) {
        order << item.startedAt.left(10);
    }
    EXPECT_EQ(order, (QStringList{"2024-05-10", "2024-05-09", "2024-05-08", "2024-05-07"}));
    ASSERT_EQ(store->groups().size(), 4);
    for (int i = 0; i < 4; ++i) {
        // One entry a day makes each group's single row equal to the group's own index, and the
        // item model must follow the same order as the sorted list.
        EXPECT_EQ(store->groups()[i].rows, QList<int>{i});
        EXPECT_EQ(store->itemsModel()->get(i).value("startedAt").toString(), store->sortedItems()[i].startedAt);
    }
}

// The header's top is at 100, so the forward threshold is 76 and the backward one 124. The
// direction comes from comparing each offset with the one reported before.
TEST_F(ConnectionHistoryTest, TheStickyDateFollowsTheScrollWithoutMovingBackwards)
{
    auto store = makeStore();
    // 72 hourly entries run from 10 May 23:00 back to 8 May 00:00, 24 for each day.
    answer(0, page(0, 72, 72));  // three days: 10, 9 and 8 May
    ASSERT_EQ(store->groups().size(), 3);

    // Forward: the threshold is 24 px above the header's top.
    store->reportScroll(0, 5000, 100, {});
    store->reportScroll(10, 5000, 100, {QVariant(80), QVariant(90), QVariant(900)});
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 10));  // 80 > 76
    // Bottoms 50 and 70 have both passed 76, so the date skips over 9 May to the first group still
    // below the threshold, in one report.
    store->reportScroll(20, 5000, 100, {QVariant(50), QVariant(70), QVariant(900)});
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 8));
    store->updateVisibleGroup(1);  // forward: never back to an earlier group
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 8));

    // Back: the threshold is 24 px below the header's top; a later group is ignored.
    store->reportScroll(15, 5000, 100, {QVariant(50), QVariant(130), QVariant(900)});
    // Going from 20 to 15 is a move back. Group 0 ends at 50, above 124, while group 1 ends at
    // 130, so 9 May is the earliest day in reach.
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 9));
    store->updateVisibleGroup(2);
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 9));
    store->reportScroll(10, 5000, 100, {QVariant(110), QVariant(300), QVariant(900)});
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 9));  // 110 is not below 124
    store->reportScroll(5, 5000, 100, {QVariant(130), QVariant(300), QVariant(900)});
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 10));
    // There are three groups, so index 7 is out of range and leaves the date alone.
    store->updateVisibleGroup(7);
    EXPECT_EQ(store->visibleDate(), QDate(2024, 5, 10));
}

TEST_F(ConnectionHistoryTest, OneVisibleDateUpdateIsPendingAtATime)
{
    auto store = makeStore();
    QSignalSpy requested(store.get(), &ConnectionHistoryStore::visibleDateUpdateRequested);
    store->scheduleVisibleDateUpdate();
    store->scheduleVisibleDateUpdate();
    EXPECT_EQ(frames->pending(), 1);
    // Running the frame emits the signal once for both calls and frees the slot, so the next call
    // can schedule again.
    frames->frame();
    EXPECT_EQ(requested.size(), 1);
    store->scheduleVisibleDateUpdate();
    EXPECT_EQ(frames->pending(), 1);
}

TEST_F(ConnectionHistoryTest, PeriodPicker)
{
    auto store = makeStore();
    answer(0, page(0, 25, 60));

    store->selectPeriod();
    EXPECT_EQ(routes, QStringList{ConnectionHistoryStore::kPeriodRoute});
    EXPECT_FALSE(store->isPeriodDaySelectable(QDate(2024, 5, 21)));
    EXPECT_TRUE(store->isPeriodDaySelectable(QDate(2024, 5, 20)));
    // A day after the clock's today is ignored, not stored as a start.
    store->selectPeriodDay(QDate(2024, 5, 21));
    EXPECT_FALSE(store->selectedPeriodStart().has_value());

    store->selectPeriodDay(QDate(2024, 5, 10));
    store->applySelectedPeriod();  // one end only: nothing
    EXPECT_EQ(queries.size(), 1);
    // The second day lies before the first, so the two swap places: the period becomes 3 to 10 May
    // whichever end is picked first.
    store->selectPeriodDay(QDate(2024, 5, 3));
    EXPECT_EQ(store->selectedPeriodStart(), QDate(2024, 5, 3));
    EXPECT_EQ(store->selectedPeriodEnd(), QDate(2024, 5, 10));

    // Applying a full period empties the list at once and starts over from page 1 with both dates
    // in the query.
    store->applySelectedPeriod();
    ASSERT_EQ(queries.size(), 2);
    EXPECT_EQ(queries[1].page, 1);
    EXPECT_EQ(queries[1].dateFrom->date(), QDate(2024, 5, 3));
    EXPECT_EQ(queries[1].dateTo->date(), QDate(2024, 5, 10));
    EXPECT_TRUE(store->sortedItems().isEmpty());

    store->selectPeriodDay(QDate(2024, 5, 12));  // a third day starts a new period
    EXPECT_EQ(store->selectedPeriodStart(), QDate(2024, 5, 12));
    EXPECT_FALSE(store->selectedPeriodEnd().has_value());

    // Clearing reloads without date limits, hence the third query.
    store->clearPeriod();
    ASSERT_EQ(queries.size(), 3);
    EXPECT_FALSE(queries[2].dateFrom.has_value());
    EXPECT_FALSE(store->appliedPeriodStart().has_value());
}

TEST_F(ConnectionHistoryTest, CountryCodesComeFromTheCatalog)
{
    // Matching ignores case and outer spaces on both sides, and tries the name, both ISO codes and
    // the translated names. The padded translation below proves that catalog text is trimmed too.
    ServerCountryModel germany;
    germany.name = "Germany";
    germany.isoName = "DE";
    germany.isoName3 = "DEU";
    germany.names = {{"RU", " Германия "}};
    auto service = makeService([=]() { return QList<ServerCountryModel>{germany}; });

    struct Case {
        QString countryName, want;
    };
    // An unknown or empty name yields an empty code, not a guess.
    const Case cases[] = {{"  germany ", "DE"}, {"deu", "DE"}, {"de", "DE"}, {"германия", "DE"}, {"France", ""},
                          {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countryName.toStdString());
        EXPECT_EQ(service->withCountryCode(entry("2024-05-10T00:00:00Z", c.countryName)).countryCode, c.want);
    }
}

}  // namespace
