// Shows the connection history page over a store holding 1,000 entries (40 pages of 25, grouped
// by day) and scrolls its list from top to bottom a viewport at a time, drawing every step,
// against a plain ListView of 1,000 bare rows of the same height scrolled the same way. Each
// figure is the time per step, creation and first frame included; the two alternate round by
// round and each side's median counts, so a busy moment of the machine weighs on neither. A list
// that builds every row up front fails the goal.
// Usage: bench_history_scroll [rounds, default 7] (options starting with '-' are ignored)
#include "tavix_app/app/history/connection_history_service.h"
#include "tavix_app/app/history/connection_history_store.h"
#include "tavix_app/route_scope.h"

#include "domain/testing/mock_user_repository.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_request_failure_handler.h"

#include "bench/support/bench_util.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace tavix;

namespace {

constexpr int kPages = 40;
constexpr int kPageSize = 25;
constexpr int kTotal = kPages * kPageSize;

using Page = PaginationModel<ConnectionHistoryModel>;

QCoro::Task<Either<Page>> ready(Page page)
{
    co_return page;
}

Page makePage(qint64 number)
{
    Page page;
    page.total = kTotal;
    const QDateTime newest(QDate(2024, 5, 10), QTime(23, 0), Qt::UTC);
    for (qint64 i = (number - 1) * kPageSize; i < number * kPageSize && i < kTotal; ++i) {
        ConnectionHistoryModel entry;
        entry.id = i;
        entry.status = i % 9 == 8 ? ConnectionHistoryStatus::problem : ConnectionHistoryStatus::success;
        entry.countryCode = QStringLiteral("DE");
        entry.countryName = QStringLiteral("Germany");
        entry.ip = QStringLiteral("10.0.0.%1").arg(i % 250);
        entry.protocol = QStringLiteral("vless");
        entry.deviceName = QStringLiteral("Desktop");
        entry.durationSeconds = 60 * i;
        entry.startedAt = newest.addSecs(-3600LL * 5 * i).toString(Qt::ISODate);
        page.items << entry;
    }
    return page;
}

const char* const plainList = R"(
import QtQuick
ListView {
    objectName: "plainList"
    model: 1000
    delegate: Rectangle {
        required property int index
        width: ListView.view.width
        height: 150
        color: "#FF141624"
        Text { x: 16; y: 14; text: "Row " + parent.index; color: "white" }
    }
}
)";

// Creates the item, draws it, then scrolls its list a viewport at a time to the end, drawing
// each step; the time per step.
double scrollThrough(QQmlComponent& component, const QVariantMap& properties, QQuickWindow& window, const QString& listName,
                     const std::function<bool()>& morePages, int* stepsOut)
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (item == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    item->setSize(window.size());
    item->setParentItem(window.contentItem());
    QCoreApplication::processEvents();
    window.grabWindow();
    auto* list = item->objectName() == listName ? item : item->findChild<QQuickItem*>(listName);
    if (list == nullptr) {
        std::fprintf(stderr, "no list %s\n", qPrintable(listName));
        std::exit(1);
    }
    int steps = 0;
    int waits = 0;
    for (;;) {
        const double contentY = list->property("contentY").toDouble();
        const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
        if (contentY >= end - 1) {
            // At the end of what is loaded: the list asked for the next page, which arrives on the
            // event loop, as a user's scrolling would wait for it.
            if (!morePages() || ++waits > 100) {
                break;
            }
            QCoreApplication::processEvents();
            window.grabWindow();
            continue;
        }
        waits = 0;
        list->setProperty("contentY", std::min(end, contentY + list->height()));
        QCoreApplication::processEvents();
        window.grabWindow();
        ++steps;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    item->setParentItem(nullptr);
    object.reset();
    QCoreApplication::processEvents();
    *stepsOut = std::max(1, steps);
    return ms / std::max(1, steps);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    QGuiApplication app(argc, argv);
    int rounds = 7;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }
    AppPlatformConfig::init();
    LocalizationScope::instance().load(QLocale(QStringLiteral("en")));

    auto repository = std::make_shared<::testing::NiceMock<tavix::testing::MockUserRepository>>();
    ON_CALL(*repository, fetchConnectionHistory(::testing::_)).WillByDefault([](ConnectionHistoryQueryModel query) {
        return ready(makePage(query.page));
    });
    auto service = std::make_shared<ConnectionHistoryService>(std::make_shared<FetchConnectionHistoryUseCase>(repository),
                                                              std::make_shared<tavix::testing::FakeRequestFailureHandler>(),
                                                              ConnectionHistoryService::Countries{});
    auto timers = std::make_shared<tavix::testing::FakeTimerService>();
    timers->setWallClock(QDateTime(QDate(2024, 5, 11), QTime(12, 0), Qt::UTC));
    ConnectionHistoryStore store(service, timers, std::make_shared<tavix::testing::FakeFrameScheduler>(), {});
    for (int i = 0; i < kPages && store.hasMore(); ++i) {
        store.loadMore();
        QCoreApplication::processEvents();
    }
    if (store.sortedItems().size() != kTotal) {
        std::fprintf(stderr, "the store holds %lld entries\n", static_cast<long long>(store.sortedItems().size()));
        return 1;
    }
    RouteScope scope(QStringLiteral("main"));
    scope.provide(ScopedProvider{QStringLiteral("connectionHistoryStore"), [&store](RouteScope&) { return &store; }, {}, false});

    QQmlEngine engine;
    registerQmlModule(engine);
    QQuickWindow window;
    window.resize(890, 666);
    window.show();

    QQmlComponent page(&engine);
    page.setData("import Tavix\nConnectionHistoryView {}", QUrl(QStringLiteral("qrc:/bench_history_page.qml")));
    QQmlComponent plain(&engine);
    plain.setData(plainList, QUrl(QStringLiteral("qrc:/bench_history_plain.qml")));
    const QVariantMap pageProperties{{QStringLiteral("shell"), QVariant::fromValue<QObject*>(&scope)}};

    // The page refreshes page 1 after its first frame and pages in the rest while it scrolls.
    const std::function<bool()> storePages = [&store]() { return store.hasMore() || store.isLoadingMore(); };
    const std::function<bool()> noPages = []() { return false; };
    int pageSteps = 0;
    int plainSteps = 0;
    const auto scrollPage = [&]() {
        const double ms = scrollThrough(page, pageProperties, window, QStringLiteral("connectionHistoryList"), storePages, &pageSteps);
        if (store.sortedItems().size() != kTotal) {
            std::fprintf(stderr, "the page scrolled through %lld entries\n", static_cast<long long>(store.sortedItems().size()));
            std::exit(1);
        }
        return ms;
    };
    scrollPage();  // warm up
    scrollThrough(plain, {}, window, QStringLiteral("plainList"), noPages, &plainSteps);
    std::vector<double> pageTimes;
    std::vector<double> plainTimes;
    for (int round = 0; round < rounds; ++round) {
        pageTimes.push_back(scrollPage());
        plainTimes.push_back(scrollThrough(plain, {}, window, QStringLiteral("plainList"), noPages, &plainSteps));
    }
    const double pageMs = bench::median(pageTimes);
    const double plainMs = bench::median(plainTimes);
    std::printf("1000 entries, medians of %d rounds: page %.2f ms a step (%d steps), plain list %.2f ms a step (%d steps)\n",
                rounds, pageMs, pageSteps, plainMs, plainSteps);
    std::printf("RESULT history_scroll: page/plain = %.2f (goal <= 2)\n", pageMs / plainMs);
    return 0;
}
