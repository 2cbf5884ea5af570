// The history page and the period picker over a real history store with a scripted repository,
// the fake clock and frames under control of the test.
#include "tavix_app/app/history/connection_history_service.h"
#include "tavix_app/app/history/connection_history_store.h"
#include "tavix_app/app/settings/connection_history_groups_model.h"

#include "domain/testing/mock_user_repository.h"
#include "shared/async/completion.h"
#include "shared/config/service_locator.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/route_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_request_failure_handler.h"
#include "tavix_app/testing/qml_page_host.h"
#include "tavix_app/testing/recording_ui_navigator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tavix;
using namespace tavix::testing;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using Page = PaginationModel<ConnectionHistoryModel>;

// Takes the completion by value, so the coroutine keeps its own handle while the fixture's list of
// replies grows. Completing the copy in the list resumes it.
QCoro::Task<Either<Page>> awaitReply(Completion<Either<Page>> reply)
{
    co_return co_await reply;
}

// Builds an entry that differs in start and status alone. The 3725 seconds are 1 h 2 min 5 s, so a
// start at 10:00 gives a card that reads "10:00 - 11:02, 1 h 2 min".
ConnectionHistoryModel entry(const QString& startedAt, ConnectionHistoryStatus status = ConnectionHistoryStatus::success)
{
    ConnectionHistoryModel model;
    model.startedAt = startedAt;
    model.status = status;
    model.countryCode = QStringLiteral("DE");
    model.countryName = QStringLiteral("Germany");
    model.ip = QStringLiteral("203.0.113.7");
    model.durationSeconds = 3725;
    model.protocol = QStringLiteral("vless");
    model.deviceName = QStringLiteral("Desktop");
    return model;
}

// The total counts the entries of the whole history, not of this page. A total above the number
// loaded tells the store that there is another page.
Page page(QList<ConnectionHistoryModel> items, qint64 total)
{
    Page result;
    result.items = std::move(items);
    result.total = total;
    return result;
}

// Sets up the store with a repository that answers when the test says so: each fetch is noted in
// queries and waits on the reply of the same index.
class ConnectionHistoryPageTest : public ::testing::Test {
protected:
    explicit ConnectionHistoryPageTest(const char* tz = "UTC", QDateTime now = QDateTime(QDate(2025, 3, 20), QTime(12, 0), Qt::UTC))
    {
        // Days and labels depend on the local zone, so it is set before the store or a page works
        // with dates.
        qputenv("TZ", tz);
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QLocale::English));
        timers->setWallClock(now);
        serviceLocator().registerSingleton<FrameScheduler>(frames);
        UiNavigator::install(navigator);
        // Has to be in place before the store is built, because the store asks for its first page
        // on construction. That is why tests can complete replies.last() before any page is shown.
        ON_CALL(*repository, fetchConnectionHistory(_)).WillByDefault([this](ConnectionHistoryQueryModel query) {
            queries << query;
            replies << Completion<Either<Page>>();
            return awaitReply(replies.last());
        });
        auto service = std::make_shared<ConnectionHistoryService>(std::make_shared<FetchConnectionHistoryUseCase>(repository),
                                                                  requests, ConnectionHistoryService::Countries{});
        // The store opens pages through this callback, so a test sees the requested route without
        // a router.
        store = std::make_unique<ConnectionHistoryStore>(service, timers, frames,
                                                         [this](const QString& route) { routes << route; });
        // The page looks the store up by this name. The scope gets a plain pointer, and the
        // fixture stays the owner.
        scope.provide(ScopedProvider{QStringLiteral("connectionHistoryStore"), [this](RouteScope&) { return store.get(); }, {}, false});
    }

    ~ConnectionHistoryPageTest() override
    {
        // The page goes first because it is bound to the store, and the store goes before the
        // replies are completed.
        view.clear();
        store.reset();
        // Ends the coroutines that still wait for an answer. The size is read again on each turn,
        // so a reply added during the loop would be completed as well.
        for (qsizetype i = 0; i < replies.size(); ++i) {
            replies[i].complete(failure(RemoteException()));
        }
        // The navigator, the frame scheduler, the language and the zone are process-wide, and a
        // later test would otherwise inherit them.
        UiNavigator::install(nullptr);
        serviceLocator().unregister<FrameScheduler>();
        LocalizationScope::instance().reset();
        qputenv("TZ", "UTC");
    }

    // Wraps the component name into a minimal QML object and passes the scope as its shell, from
    // which the page gets its store.
    QQuickItem* show(const char* component)
    {
        return view.show(QByteArray(component) + " {}", {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(&scope)}});
    }
    QString text(const QString& name) const
    {
        QQuickItem* item = view.item(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    QStringList groupTitles() const
    {
        QStringList titles;
        for (const auto& group : store->groups()) {
            QQuickItem* block = view.item(QStringLiteral("connectionHistoryGroup_") + group.date.toString(Qt::ISODate));
            QQuickItem* title = block ? block->findChild<QQuickItem*>(QStringLiteral("connectionHistoryGroupTitle")) : nullptr;
            titles << (title == nullptr ? QStringLiteral("<none>") : title->isVisible() ? title->property("text").toString() : QString());
        }
        return titles;
    }

    // What each shown card gives assistive technology, top to bottom.
    QStringList cardTexts() const
    {
        QList<QQuickItem*> cards;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QStringLiteral("connectionHistoryCard") && item->isVisible()) {
                cards << item;
            }
            // Goes on below hidden items and cards too, and follows visual children, since items
            // made by a view need not be its object children.
            for (QQuickItem* child : item->childItems()) {
                walk(child);
            }
        };
        walk(view.root());
        // A list view may reuse its items, so their order as children says little about their
        // place on screen. Scene coordinates compare cards from different day blocks.
        std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        QStringList texts;
        for (QQuickItem* card : cards) {
            texts << card->property("accessibleText").toString();
        }
        return texts;
    }

    std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
    std::shared_ptr<FakeFrameScheduler> frames = std::make_shared<FakeFrameScheduler>();
    std::shared_ptr<RecordingUiNavigator> navigator = std::make_shared<RecordingUiNavigator>();
    std::shared_ptr<NiceMock<MockUserRepository>> repository = std::make_shared<NiceMock<MockUserRepository>>();
    std::shared_ptr<FakeRequestFailureHandler> requests = std::make_shared<FakeRequestFailureHandler>();
    QList<ConnectionHistoryQueryModel> queries;
    QList<Completion<Either<Page>>> replies;
    QStringList routes;
    std::unique_ptr<ConnectionHistoryStore> store;
    RouteScope scope{QStringLiteral("main")};
    // Declared last, so even without the explicit clear() it would be destroyed before the scope
    // and the store.
    QmlPageHost view;
};

TEST_F(ConnectionHistoryPageTest, FirstLoadShowsThePlaceholderThenEmptyWithABlankHeader)
{
    ASSERT_NE(show("ConnectionHistoryView"), nullptr);
    EXPECT_TRUE(view.shown("connectionHistoryShimmer"));
    // The first request was left open until here, which is what keeps the placeholder on screen.
    replies.last().complete(page({}, 0));
    view.settle();
    EXPECT_FALSE(view.shown("connectionHistoryShimmer"));
    EXPECT_TRUE(view.shown("connectionHistoryEmpty"));
    // With no entries there is no visible day, and the header date is blank rather than today.
    EXPECT_EQ(text("connectionHistoryHeaderDate"), "");
    // The calendar still opens the picker.
    view.click(QStringLiteral("connectionHistoryCalendar"));
    EXPECT_EQ(routes, QStringList{ConnectionHistoryStore::kPeriodRoute});
}

TEST_F(ConnectionHistoryPageTest, AFailedFirstLoadOffersUpdateWhichLoadsAgain)
{
    ASSERT_NE(show("ConnectionHistoryView"), nullptr);
    replies.last().complete(failure(RemoteException(RemoteExceptionKind::network)));
    view.settle();
    ASSERT_TRUE(view.shown("connectionHistoryError"));
    requests->setErrorDialogShowing(false);  // the handler's own dialog was closed
    view.screenshot(QStringLiteral("connection_history_error"));
    // Counted just before the click, so the check below sees one new request from the button
    // whatever was asked earlier.
    const int before = int(queries.size());
    view.click(QStringLiteral("error_screen_retry"));
    EXPECT_EQ(queries.size(), before + 1);
    EXPECT_EQ(queries.last().page, 1);
}

TEST_F(ConnectionHistoryPageTest, GroupsByDayWithTheVisibleDayOnlyInTheHeader)
{
    ASSERT_NE(show("ConnectionHistoryView"), nullptr);
    // The entries fall on today, yesterday and an older day. The first is still active, and the
    // last has an unknown status, which its card shows as a dash.
    replies.last().complete(page({entry("2025-03-20T10:00:00Z", ConnectionHistoryStatus::active),
                                  entry("2025-03-19T22:00:00Z"), entry("2025-03-03T09:00:00Z", ConnectionHistoryStatus::unknown)},
                                 3));
    view.settle();
    // Lets the work scheduled for the next frame run, which sends the second request checked at
    // the end.
    frames->frame();
    view.settle();
    ASSERT_TRUE(view.shown("connectionHistoryList"));
    EXPECT_EQ(text("connectionHistoryHeaderDate"), "Today");
    // Today's own title is hidden because the header already names that day; the blocks below it
    // show theirs.
    EXPECT_EQ(groupTitles(), (QStringList{"", "Yesterday", "3 March 2025"}));
    // Each card reads as its lines: the address right after its label, the duration whole.
    EXPECT_EQ(cardTexts(), (QStringList{"Active, Germany, IP: 203.0.113.7, 20 Mar, 10:00 - 11:02, 1 h 2 min, vless, Desktop",
                                         "Successful, Germany, IP: 203.0.113.7, 19 Mar, 22:00 - 23:02, 1 h 2 min, vless, Desktop",
                                         "—, Germany, IP: 203.0.113.7, 3 Mar, 09:00 - 10:02, 1 h 2 min, vless, Desktop"}));
    view.screenshot(QStringLiteral("connection_history"));

    // A page after the first frame reloads page 1 without emptying the list.
    EXPECT_EQ(queries.size(), 2);
    // The reply to the reload is still open at this point, so the list on screen comes from the
    // first answer.
    EXPECT_TRUE(view.shown("connectionHistoryList"));
}

TEST_F(ConnectionHistoryPageTest, ScrollingNearTheEndShowsTheProgressItemUntilThePageArrives)
{
    ASSERT_NE(show("ConnectionHistoryView"), nullptr);
    QList<ConnectionHistoryModel> first;
    // 25 entries at 6-hour steps reach back 144 hours, from 20 to 14 March at 11:00. With a total
    // of 26, one entry is left for page 2.
    for (int i = 0; i < 25; ++i) {
        first << entry(QDateTime(QDate(2025, 3, 20), QTime(11, 0), Qt::UTC).addSecs(-3600 * 6 * i).toString(Qt::ISODate));
    }
    replies.last().complete(page(first, 26));
    view.settle();
    QQuickItem* list = view.item(QStringLiteral("connectionHistoryList"));
    ASSERT_NE(list, nullptr);
    // Jumps to the end in one move, which is what should trigger the request for page 2.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    view.settle();
    EXPECT_EQ(queries.last().page, 2);
    EXPECT_TRUE(view.shown("connectionHistoryLoadingMore"));
    replies.last().complete(page({entry("2025-03-10T10:00:00Z")}, 26));  // the last page
    view.settle();
    EXPECT_FALSE(view.shown("connectionHistoryLoadingMore"));
    // All 26 entries are loaded now, so standing at the end asks for no page 3.
    EXPECT_EQ(queries.last().page, 2);
}

// Scrolled a viewport at a time, as a wheel does: the list settles its estimated length after the
// last move and stands at its end without moving again; the next page is asked for all the same.
TEST_F(ConnectionHistoryPageTest, AListThatSettlesAtItsEndAsksForTheNextPage)
{
    ASSERT_NE(show("ConnectionHistoryView"), nullptr);
    QList<ConnectionHistoryModel> first;
    // Steps of 5 hours spread the entries over six days, 20 to 15 March, so that day blocks leave
    // and enter the viewport during the scroll.
    for (int i = 0; i < 25; ++i) {
        first << entry(QDateTime(QDate(2025, 3, 20), QTime(23, 0), Qt::UTC).addSecs(-3600 * 5 * i).toString(Qt::ISODate));
    }
    replies.last().complete(page(first, 60));
    view.settle();
    QQuickItem* list = view.item(QStringLiteral("connectionHistoryList"));
    ASSERT_NE(list, nullptr);
    // Stops as soon as page 2 is asked for; the bound of 50 makes a list that doesn't ask fail the
    // check below instead of looping forever.
    for (int step = 0; step < 50 && queries.last().page == 1; ++step) {
        // originY is included because a list view that estimates its length can move its origin
        // away from 0.
        const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
        // Goes one viewport further but not past the end. With a height of 600, a length of 1500
        // and an origin of 0, the positions are 600 and then 900.
        list->setProperty("contentY", std::min(end, list->property("contentY").toDouble() + list->height()));
        view.settle();
    }
    EXPECT_EQ(queries.last().page, 2);
    // The header follows the scroll to a day whose block is on screen.
    ASSERT_TRUE(store->visibleDate().has_value());
    // After this much scrolling the header has to have left the newest day, which is the first
    // group.
    EXPECT_NE(*store->visibleDate(), store->groups().first().date);
    QQuickItem* top = view.item(QStringLiteral("connectionHistoryGroup_") + store->visibleDate()->toString(Qt::ISODate));
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    // Its top edge lies above the lower edge of the list, so the block the header names has not
    // dropped below the viewport.
    EXPECT_LT(top->mapToScene({0, 0}).y(), list->mapToScene({0, 0}).y() + list->height());
    // Blocks handed from a day that scrolled away to the one that scrolled in show the new day's
    // cards, as many as it has.
    int blocks = 0;
    for (const ConnectionHistoryGroup& group : store->groups()) {
        QQuickItem* block = view.item(QStringLiteral("connectionHistoryGroup_") + group.date.toString(Qt::ISODate));
        // Days outside the viewport may have no block, or a hidden one kept for reuse; neither has
        // cards worth checking.
        if (block == nullptr || !block->isVisible()) {
            continue;
        }
        ++blocks;
        QStringList periods;
        for (QQuickItem* child : block->childItems()) {
            if (child->objectName() == QStringLiteral("connectionHistoryCard")) {
                periods << child->property("card").toMap().value(QStringLiteral("period")).toString();
            }
        }
        // Too many cards would be left over from the block's former day, too few would mean that
        // the new day's were not all made.
        EXPECT_EQ(periods.size(), group.rows.size()) << group.date.toString(Qt::ISODate).toStdString();
        for (const QString& period : periods) {
            // Each period begins with its date, as in "20 Mar, 10:00 - 11:02", so a card kept from
            // another day shows up here.
            EXPECT_TRUE(period.startsWith(QLocale(QLocale::English).toString(group.date, QStringLiteral("d MMM,"))))
                << period.toStdString() << " in " << group.date.toString(Qt::ISODate).toStdString();
        }
    }
    // Keeps the loop from passing without having checked a single block.
    EXPECT_GT(blocks, 0);
}

// Each day block's cards as their start and country, one list per block.
QList<QStringList> blockCards(const ConnectionHistoryGroupsModel& groups)
{
    QList<QStringList> blocks;
    for (int row = 0; row < groups.rowCount(); ++row) {
        QStringList cards;
        for (const QVariant& card : groups.cards(row)) {
            const QVariantMap values = card.toMap();
            // Cuts the period at the first hyphen and trims it: "20 Mar, 10:00 - 11:02" and
            // Germany become "20 Mar, 10:00 Germany".
            cards << values.value(QStringLiteral("period")).toString().section(u'-', 0, 0).trimmed() + u' '
                         + values.value(QStringLiteral("countryName")).toString();
        }
        blocks << cards;
    }
    return blocks;
}

ConnectionHistoryModel entryIn(const QString& startedAt, const QString& countryName)
{
    ConnectionHistoryModel model = entry(startedAt);
    model.countryName = countryName;
    return model;
}

// A page that continues the last day adds to that day's block; a refreshed first page that only
// changes what an entry says, not its day, still reaches its card.
TEST_F(ConnectionHistoryPageTest, DayBlocksFollowAppendedPagesAndARefreshedFirstPage)
{
    // The model is attached to the store directly, without a page, so the test sees its rows
    // rather than how they are drawn.
    ConnectionHistoryGroupsModel groups;
    groups.setStoreObject(store.get());
    // Two entries out of a total of 4, which leaves loadMore() something to ask for.
    replies.last().complete(page({entryIn("2025-03-20T10:00:00Z", "Germany"), entryIn("2025-03-19T22:00:00Z", "Germany")}, 4));
    view.settle();
    store->loadMore();
    // The page begins on 19 March, where the first one ended, so its first entry joins that block
    // and the second opens a new one.
    replies.last().complete(page({entryIn("2025-03-19T08:00:00Z", "France"), entryIn("2025-03-18T08:00:00Z", "Spain")}, 4));
    view.settle();
    EXPECT_EQ(blockCards(groups), (QList<QStringList>{{"20 Mar, 10:00 Germany"},
                                                       {"19 Mar, 22:00 Germany", "19 Mar, 08:00 France"},
                                                       {"18 Mar, 08:00 Spain"}}));

    // A new first page replaces the list instead of adding to it: the entries from page 2 and the
    // block for 18 March have to go.
    store->load();
    replies.last().complete(page({entryIn("2025-03-20T10:00:00Z", "Austria"), entryIn("2025-03-19T22:00:00Z", "Germany")}, 2));
    view.settle();
    EXPECT_EQ(blockCards(groups), (QList<QStringList>{{"20 Mar, 10:00 Austria"}, {"19 Mar, 22:00 Germany"}}));

    store->load();
    // Same days and same number of cards as before, with just one country changed. A model that
    // compared dates or counts alone would keep showing Austria.
    replies.last().complete(page({entryIn("2025-03-20T10:00:00Z", "Italy"), entryIn("2025-03-19T22:00:00Z", "Germany")}, 2));
    view.settle();
    EXPECT_EQ(blockCards(groups), (QList<QStringList>{{"20 Mar, 10:00 Italy"}, {"19 Mar, 22:00 Germany"}}));
}

TEST(ConnectionHistoryDayLabels, YesterdayStaysYesterdayAfterTheSpringClockChange)
{
    // 31 March 2025 in a zone that moved its clocks forward on 30 March: that day had 23 hours.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    LocalizationScope::instance().load(QLocale(QLocale::English));
    auto timers = std::make_shared<FakeTimerService>();
    // 08:00 UTC is 10:00 local summer time. Local midnight of 31 March less 24 hours is 23:00 on
    // the 29th, so counting back in hours would skip the 30th.
    timers->setWallClock(QDateTime(QDate(2025, 3, 31), QTime(8, 0), Qt::UTC));
    auto repository = std::make_shared<NiceMock<MockUserRepository>>();
    ON_CALL(*repository, fetchConnectionHistory(_)).WillByDefault([](ConnectionHistoryQueryModel) -> QCoro::Task<Either<Page>> {
        // Answers straight away, so the store has its entries by the time its constructor returns.
        // In local time the second entry starts at 00:30 on 30 March and the third at 13:00 on the
        // 29th.
        co_return page({entry("2025-03-31T07:00:00Z"), entry("2025-03-29T23:30:00Z"), entry("2025-03-29T12:00:00Z")}, 3);
    });
    auto service = std::make_shared<ConnectionHistoryService>(std::make_shared<FetchConnectionHistoryUseCase>(repository),
                                                              std::make_shared<FakeRequestFailureHandler>(),
                                                              ConnectionHistoryService::Countries{});
    ConnectionHistoryStore store(service, timers, std::make_shared<FakeFrameScheduler>(), {});
    ConnectionHistoryGroupsModel groups;
    groups.setStoreObject(&store);
    // Three entries make three rows, so the one from 23:30 UTC was grouped by its local day and
    // not with the other entry of 29 March.
    ASSERT_EQ(groups.rowCount(), 3);
    const auto title = [&](int row) { return groups.data(groups.index(row), ConnectionHistoryGroupsModel::titleRole).toString(); };
    EXPECT_EQ(title(0), "Today");
    EXPECT_EQ(title(1), "Yesterday");  // 30 March local: 23:30 UTC on the 29th
    EXPECT_EQ(title(2), "29 March 2025");
    // There is no fixture here to restore the language and the zone, so the test does it itself.
    LocalizationScope::instance().reset();
    qputenv("TZ", "UTC");
}

TEST_F(ConnectionHistoryPageTest, PickerOpensEmptyPicksARangeAndAppliesIt)
{
    // Answers the store's own first request, so that the request made by Apply is the one counted
    // later.
    replies.last().complete(page({}, 0));
    ASSERT_NE(show("ConnectionHistoryPeriodView"), nullptr);
    EXPECT_EQ(text("connectionHistoryPeriodLabel"), QStringLiteral("—"));
    QQuickItem* months = view.item(QStringLiteral("connectionHistoryPeriodMonths"));
    ASSERT_NE(months, nullptr);
    EXPECT_EQ(months->property("count").toInt(), 13);
    // With no day picked, Apply does nothing and the picker stays open.
    view.click(QStringLiteral("connectionHistoryPeriodApply"));
    EXPECT_EQ(navigator->pops, 0);

    view.click(QStringLiteral("calendarDay_2025-03-10"));
    // The later day was picked first; the store puts the two in order, so the range still runs
    // from 4 to 10 March.
    view.click(QStringLiteral("calendarDay_2025-03-04"));
    EXPECT_EQ(text("connectionHistoryPeriodLabel"), "4 Mar 2025 - 10 Mar 2025");
    // A future day does nothing.
    view.click(QStringLiteral("calendarDay_2025-03-25"));
    // The clock stands at 20 March, so the 25th can't be picked. Had it been accepted, the range
    // would have changed.
    EXPECT_EQ(store->selectedPeriodStart(), QDate(2025, 3, 4));
    view.screenshot(QStringLiteral("connection_history_period"));

    const int before = int(queries.size());
    view.click(QStringLiteral("connectionHistoryPeriodApply"));
    // Apply does three things at once: it closes the picker, turns the selection into the applied
    // period and asks for the history again.
    EXPECT_EQ(navigator->pops, 1);
    EXPECT_EQ(store->appliedPeriodStart(), QDate(2025, 3, 4));
    EXPECT_EQ(store->appliedPeriodEnd(), QDate(2025, 3, 10));
    EXPECT_EQ(queries.size(), before + 1);
}

TEST_F(ConnectionHistoryPageTest, ResetClearsThePeriodAndStaysOnThePage)
{
    replies.last().complete(page({}, 0));
    // Sets and applies the period through the store, because the calendar's own clicks are covered
    // by the test above.
    store->selectPeriodDay(QDate(2025, 3, 4));
    store->selectPeriodDay(QDate(2025, 3, 10));
    store->applySelectedPeriod();
    // Opens a new round of picking, in which the applied period is expected as the selection, as
    // the label shows.
    store->selectPeriod();
    ASSERT_NE(show("ConnectionHistoryPeriodView"), nullptr);
    EXPECT_EQ(text("connectionHistoryPeriodLabel"), "4 Mar 2025 - 10 Mar 2025");
    view.click(QStringLiteral("connectionHistoryPeriodReset"));
    EXPECT_EQ(text("connectionHistoryPeriodLabel"), QStringLiteral("—"));
    // Reset takes effect without Apply: the selection and the applied period are both gone while
    // the picker stays open.
    EXPECT_EQ(store->appliedPeriodStart(), std::nullopt);
    EXPECT_EQ(navigator->pops, 0);
}

}  // namespace
