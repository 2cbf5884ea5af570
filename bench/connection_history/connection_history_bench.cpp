// Applies 40 pages of 25 history entries through ConnectionHistoryService::fetch (a repository
// answering at once) while the store regroups after each page, against appending the same
// entries to a std::vector and grouping them by local day once. Best of several runs; prints
// the ratio as a RESULT line.
#include "tavix_app/app/history/connection_history_service.h"
#include "tavix_app/app/history/connection_history_store.h"

#include "domain/testing/mock_user_repository.h"
#include "shared/testing/support/fake_timer_service.h"
#include "shared/utils/formatters.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/fake_request_failure_handler.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace tavix;

namespace {

constexpr int kPages = 40;
constexpr int kPageSize = 25;
constexpr int kTotal = kPages * kPageSize;

using Page = PaginationModel<ConnectionHistoryModel>;

// index counts from 0: page 2 holds ids 50 to 74. Every page carries the full total of 1,000, not
// its own 25.
Page makePage(int index)
{
    Page page;
    page.total = kTotal;
    // Entry i starts i half hours before this, so ids run from newest to oldest across the pages.
    // Entry 48 falls on 9 May at 23:00 UTC, and the 1,000 entries span almost 21 days.
    const QDateTime newest(QDate(2024, 5, 10), QTime(23, 0), Qt::UTC);
    for (int i = index * kPageSize; i < (index + 1) * kPageSize; ++i) {
        ConnectionHistoryModel entry;
        entry.id = i;
        entry.countryName = QStringLiteral("Germany");
        entry.ip = QStringLiteral("10.0.0.%1").arg(i % 250);
        entry.protocol = QStringLiteral("vless");
        entry.deviceName = QStringLiteral("Desktop");
        entry.durationSeconds = 60 * i;
        entry.startedAt = newest.addSecs(-1800LL * i).toString(Qt::ISODate);
        page.items << entry;
    }
    return page;
}

// Takes the page by value, so the coroutine owns its copy. It never suspends, so the task is
// already finished when the caller gets it.
QCoro::Task<Either<Page>> ready(Page page)
{
    co_return page;
}

double storeMs(const std::vector<Page>& pages)
{
    auto repository = std::make_shared<::testing::NiceMock<tavix::testing::MockUserRepository>>();
    // The query counts pages from 1 and the vector from 0, so page 1 is pages[0]. The lambda
    // refers to the caller's pages, which must outlive the store's requests.
    ON_CALL(*repository, fetchConnectionHistory(::testing::_))
        .WillByDefault([&](ConnectionHistoryQueryModel query) { return ready(pages[query.page - 1]); });
    auto timers = std::make_shared<tavix::testing::FakeTimerService>();
    auto service = std::make_shared<ConnectionHistoryService>(
        std::make_shared<FetchConnectionHistoryUseCase>(repository),
        std::make_shared<tavix::testing::FakeRequestFailureHandler>(), ConnectionHistoryService::Countries{});

    QElapsedTimer timer;
    timer.start();
    ConnectionHistoryStore store(service, timers, std::make_shared<tavix::testing::FakeFrameScheduler>(), {});
    // Only 39 calls for 40 pages: the first page has to come from constructing the store, which is
    // why that is timed too. No event loop runs between calls, so each page must be applied before
    // loadMore returns.
    for (int page = 1; page < kPages; ++page) {
        store.loadMore();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (store.sortedItems().size() != kTotal) {
        std::fprintf(stderr, "store holds %lld entries\n", static_cast<long long>(store.sortedItems().size()));
    }
    return ms;
}

double vectorMs(const std::vector<Page>& pages)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<ConnectionHistoryModel> entries;
    for (const Page& page : pages) {
        entries.insert(entries.end(), page.items.cbegin(), page.items.cend());
    }
    // Comparing the texts gives time order because every startedAt is UTC in the same ISO format.
    // Newest comes first.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.startedAt > b.startedAt; });
    // The groups point into entries, so entries must not grow or be reordered from here on.
    std::map<QDate, std::vector<const ConnectionHistoryModel*>> groups;
    for (const auto& entry : entries) {
        // An entry whose time cannot be parsed is left out. The day is the local one: 23:00 UTC on
        // 10 May counts as 11 May in a zone two hours ahead.
        if (const auto day = tryParseISODateToLocal(entry.startedAt)) {
            groups[day->date()].push_back(&entry);
        }
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (groups.empty()) {
        std::fprintf(stderr, "no groups\n");
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Built once, outside both timings, and only read by the runs, so each run sees the same
    // entries.
    std::vector<Page> pages;
    for (int i = 0; i < kPages; ++i) {
        pages.push_back(makePage(i));
    }
    double store = 1e9;
    double plain = 1e9;
    for (int run = 0; run < 7; ++run) {
        store = std::min(store, storeMs(pages));
        plain = std::min(plain, vectorMs(pages));
    }
    std::printf("RESULT connection_history_paging ratio=%.2f (store regrouping per page %.2f ms vs one grouping "
                "of a vector %.2f ms for %d entries in %d pages; goal <= 3)\n",
                store / plain, store, plain, kTotal, kPages);
    return 0;
}
