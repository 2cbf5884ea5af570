// A list view over the history store, as the page binds it: QML reports the offset, the extent
// left below and each day group's bottom; the store pages and moves the sticky date.
#include "tavix_app/app/history/connection_history_service.h"
#include "tavix_app/app/history/connection_history_store.h"

#include "domain/testing/mock_user_repository.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_request_failure_handler.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using Page = PaginationModel<ConnectionHistoryModel>;

// Nothing suspends here, so the reply is there as soon as the fetch is made and the test needs no
// step to answer it.
QCoro::Task<Either<Page>> ready(Page page)
{
    co_return page;
}

// 25 entries a page, one every two hours back from 10 May 2024 23:00 UTC: about two days a page.
Page page(qint64 number)
{
    Page result;
    result.total = 50;
    const QDateTime newest(QDate(2024, 5, 10), QTime(23, 0), Qt::UTC);
    // Pages count from 1: page 2 covers entries 25 to 49, starting 50 hours back at 8 May 21:00.
    // Page 1 holds 12 rows for 10 May, 12 for 9 May and 1 for 8 May.
    for (qint64 i = (number - 1) * 25; i < number * 25; ++i) {
        ConnectionHistoryModel entry;
        entry.id = i;
        entry.startedAt = newest.addSecs(-7200 * i).toString(Qt::ISODate);
        result.items << entry;
    }
    return result;
}

// Rows are 40 px high without spacing, so a group's bottom follows from its last row index: the 12
// rows of 10 May end at 480 when `contentY` is 0. This works only while the group rows number the
// entries in the order the list shows them. Changing the delegate's height means changing the 40
// in `groupBottoms` as well.
const char* const viewQml = R"(
import QtQuick
ListView {
    id: list
    required property var store
    width: 300; height: 200
    model: store.items
    delegate: Rectangle { width: 300; height: 40; objectName: "historyRow" }
    // Each group's bottom relative to the sticky header at the list's top.
    function groupBottoms() {
        const groups = store.groupedConnectionHistory
        const bottoms = []
        for (let i = 0; i < groups.length; ++i) {
            const rows = groups[i].rows
            bottoms.push((rows[rows.length - 1] + 1) * 40 - contentY)
        }
        return bottoms
    }
    onContentYChanged: store.reportScroll(contentY, Math.max(0, contentHeight - contentY - height), 0, groupBottoms())
}
)";

TEST(ConnectionHistoryView, ScrolledToTheEndAsksForPageTwoAndTheStickyDateFollows)
{
    // Set before any entry is grouped, so that local days match the UTC times built above.
    qputenv("TZ", "UTC");
    auto repository = std::make_shared<NiceMock<tavix::testing::MockUserRepository>>();
    QList<qint64> pages;
    ON_CALL(*repository, fetchConnectionHistory(_)).WillByDefault([&](ConnectionHistoryQueryModel query) {
        pages << query.page;
        return ready(page(query.page));
    });
    auto service = std::make_shared<ConnectionHistoryService>(
        std::make_shared<FetchConnectionHistoryUseCase>(repository),
        std::make_shared<tavix::testing::FakeRequestFailureHandler>(), ConnectionHistoryService::Countries{});
    // Declared before the engine and the list, the store is destroyed after them, so the bindings
    // do not outlive the object they read.
    ConnectionHistoryStore store(service, std::make_shared<tavix::testing::FakeTimerService>(),
                                 std::make_shared<tavix::testing::FakeFrameScheduler>(), {});
    // The constructor has asked for page 1 and, as the reply was ready, already shows it.
    ASSERT_EQ(pages, QList<qint64>{1});
    ASSERT_EQ(store.visibleDate(), QDate(2024, 5, 10));

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(viewQml, QUrl(QStringLiteral("qrc:/connection_history_view_test.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("store"), QVariant::fromValue<QObject*>(&store)}})));
    ASSERT_NE(list, nullptr);
    QQuickWindow window;
    window.resize(300, 200);
    // This sets the visual parent only; the `unique_ptr` still owns the item.
    list->setParentItem(window.contentItem());
    window.show();
    // Lets the list lay out its rows; before that there is no content height to scroll through.
    QCoreApplication::processEvents();

    // 25 rows make 1000 px, so in a 200 px view the end is at `contentY` 800. That change reports
    // 0 px left, which triggers the fetch of page 2.
    QMetaObject::invokeMethod(list.get(), "positionViewAtEnd");
    QCoreApplication::processEvents();
    EXPECT_EQ(pages, (QList<qint64>{1, 2}));
    EXPECT_EQ(store.sortedItems().size(), 50);
    // The rows at the top of the view belong to an older day than the first one.
    ASSERT_TRUE(store.visibleDate().has_value());
    EXPECT_LT(*store.visibleDate(), QDate(2024, 5, 10));
    // At 800 the group of 10 May ends at 480 - 800 = -320, well past the header, while 9 May ends
    // at 960 - 800 = 160 and is still in view.
    EXPECT_EQ(*store.visibleDate(), store.groups()[1].date);
}

}  // namespace
