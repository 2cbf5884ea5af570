/*
 * Runs VpnServerService against a strict mock of the VPN repository and checks the query text,
 * paging, merging, speed tests, favourites and address search. A test queues replies with
 * answerPages, awaits a service call, then compares the service's lists and the page numbers that
 * were asked for. Loading a list also starts speed tests for its servers, so a test that loads one
 * must set an expectation for those calls too. RecordingFailureHandler stands in for the
 * application's failure handling and counts what reaches it.
 */
#include "tavix_app/app/logic/vpn/vpn_server_service.h"

#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_user_repository.h"
#include "domain/testing/mock_vpn_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/async/completion.h"
#include "shared/testing/support/async_test.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace tavix {
namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::StrictMock;
using testing::ReturnTask;

using Page = PaginationModel<ServerModel>;

// An empty domain becomes "s" plus the id, so server(3) gets "s3". Only the duplicate test passes
// a domain, to tell two copies of one id apart.
ServerModel server(qint64 id, qint64 countryId = 1, QString domain = {})
{
    ServerModel s;
    s.id = id;
    s.countryId = countryId;
    s.domain = domain.isEmpty() ? QStringLiteral("s%1").arg(id) : domain;
    return s;
}

Page page(QList<ServerModel> items, qint64 total, qint64 maxResults = 100)
{
    return Page{.maxResults = maxResults, .page = 0, .total = total, .items = std::move(items)};
}

RemoteException failed()
{
    return RemoteException(RemoteExceptionKind::network);
}

// Hands the callback a fixed network error instead of the exception it was given, and runs it
// before the task ends, so a test can read its counters as soon as the await returns.
class RecordingFailureHandler : public RequestFailureHandler {
public:
    bool isErrorDialogShowing() const override { return false; }
    void setErrorDialogShowing(bool) override {}
    QCoro::Task<> handleFailure(RemoteException, OnError onError, bool) override
    {
        ++failures;
        if (onError) {
            onError(RemoteException(RemoteExceptionKind::network));
        }
        co_return;
    }
    int failures = 0;
};

class VpnServerServiceTest : public ::testing::Test {
protected:
    // Strict, so a repository call without an expectation fails the test; the checks that nothing
    // is sent depend on this. The mock and the failure handler are declared before the service
    // because its initialiser uses both.
    std::shared_ptr<StrictMock<testing::MockVPNRepository>> vpn =
        std::make_shared<StrictMock<testing::MockVPNRepository>>();
    RecordingFailureHandler failures;
    VpnServerService service{VpnUseCases::over(vpn, std::make_shared<NiceMock<testing::MockAuthRepository>>(),
                                               std::make_shared<NiceMock<testing::MockUserRepository>>()),
                             failures};

    // Answers the pages in turn and records the page numbers asked for.
    void answerPages(QList<Either<Page>> replies, QList<qint64>* asked)
    {
        // Held through a shared pointer because the stored action may be copied and its lambda is
        // const: all copies then draw from one queue. The asked list is a plain pointer and must
        // outlive the expectation.
        auto remaining = std::make_shared<QList<Either<Page>>>(std::move(replies));
        EXPECT_CALL(*vpn, fetchVPNServers(_)).WillRepeatedly([remaining, asked](QueryMap query) {
            asked->append(query.value(QStringLiteral("page")).toInteger());
            // A request past the end of the queue gets an empty page with total 0 instead of a
            // failure, so an unwanted extra request shows up in asked.
            Either<Page> reply = remaining->isEmpty() ? Either<Page>(page({}, 0)) : remaining->takeFirst();
            return testing::readyTask(reply);
        });
    }

    void ignoreSpeedTests()
    {
        EXPECT_CALL(*vpn, fetchServerSpeedtest(_)).WillRepeatedly(ReturnTask(Either<SpeedtestModel>(SpeedtestModel{})));
    }
};

TEST(VpnServerQueryTest, WhereIsBuiltInFixedOrder)
{
    struct Case {
        std::optional<bool> free;
        std::optional<bool> isPrivate;
        QString ip;
        QString where;
    };
    // Compared as text, so key order and escaping both count. An unset option leaves its key out,
    // while false is written: {false, false} gives both "for_free_use":false and "private":false.
    // A quote in the address must come out escaped.
    const Case cases[] = {
        {true, std::nullopt, {}, R"({"active":true,"for_free_use":true})"},
        {false, false, {}, R"({"active":true,"for_free_use":false,"private":false})"},
        {std::nullopt, true, {}, R"({"active":true,"private":true})"},
        {true, std::nullopt, QStringLiteral("10.0.0.1"), R"({"active":true,"for_free_use":true,"ip":"10.0.0.1"})"},
        {std::nullopt, true, QStringLiteral("a\"b"), R"({"active":true,"private":true,"ip":"a\"b"})"},
    };
    for (const Case& c : cases) {
        const QueryMap query = VpnServerService::serverQuery(c.free, c.isPrivate, c.ip);
        EXPECT_EQ(query.value(QStringLiteral("where")).toString(), c.where);
        EXPECT_EQ(query.value(QStringLiteral("embedded")).toString(), QStringLiteral(R"({"_country":1})"));
        EXPECT_EQ(query.value(QStringLiteral("max_results")).toInteger(), 100);
        EXPECT_EQ(query.value(QStringLiteral("sort")).toString(), QStringLiteral("country_id"));
        EXPECT_FALSE(query.contains(QStringLiteral("page")));
    }
}

TEST_F(VpnServerServiceTest, PagingRules)
{
    struct Case {
        const char* name;
        QList<Either<Page>> replies;
        QList<qint64> pagesAsked;
        std::optional<QList<qint64>> ids;
    };
    // In the first row a page size of 0 is read as 100, so a total of 250 needs three requests
    // (100, 200, 300) and the fourth reply stays unused. With a size of 1 and a total of 3 there
    // are also three. An empty first page ends the loop although the total says 500, and gives an
    // empty list, not a missing one.
    const Case cases[] = {
        {"no maximum assumes 100 a page",
         {page({server(1)}, 250, 0), page({server(2)}, 250, 0), page({server(3)}, 250, 0), page({server(4)}, 250, 0)},
         {1, 2, 3},
         QList<qint64>{1, 2, 3}},
        {"an empty page stops", {page({}, 500)}, {1}, QList<qint64>{}},
        {"the reply's maximum is the page size",
         {page({server(1)}, 3, 1), page({server(2)}, 3, 1), page({server(3)}, 3, 1)},
         {1, 2, 3},
         QList<qint64>{1, 2, 3}},
        {"a failed later page gives nothing", {page({server(1)}, 250), Either<Page>(failure(failed()))}, {1, 2}, std::nullopt},
        {"sorted by country, then id",
         {page({server(9, 2), server(5, 1), server(3, 2), server(4, 1)}, 4)},
         {1},
         QList<qint64>{4, 5, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> asked;
        answerPages(c.replies, &asked);
        std::optional<QList<ServerModel>> servers = testing::await(service.fetchAllPages(VpnServerService::serverQuery(true, {})));
        EXPECT_EQ(asked, c.pagesAsked);
        ASSERT_EQ(servers.has_value(), c.ids.has_value());
        if (servers) {
            QList<qint64> ids;
            for (const ServerModel& s : *servers) {
                ids.append(s.id);
            }
            EXPECT_EQ(ids, *c.ids);
        }
        ::testing::Mock::VerifyAndClearExpectations(vpn.get());
    }
}

TEST_F(VpnServerServiceTest, ADuplicateKeepsItsFirstPlaceWithTheLaterData)
{
    QList<qint64> asked;
    // A total of 4 at 2 a page makes two requests. Id 7 is on both pages, so four entries give
    // three servers, and the copy from page two supplies the data.
    answerPages({page({server(7, 1, QStringLiteral("old")), server(8, 1)}, 4, 2),
                 page({server(9, 1), server(7, 1, QStringLiteral("new"))}, 4, 2)},
                &asked);
    auto servers = testing::await(service.fetchAllPages(VpnServerService::serverQuery(true, {})));
    ASSERT_TRUE(servers);
    ASSERT_EQ(servers->size(), 3);
    EXPECT_EQ(servers->at(0).id, 7);
    EXPECT_EQ(servers->at(0).domain, QStringLiteral("new"));
}

TEST_F(VpnServerServiceTest, AFailedLoadKeepsTheOldListAndAnswersFalse)
{
    QList<qint64> asked;
    ignoreSpeedTests();
    answerPages({page({server(1), server(2)}, 2)}, &asked);
    EXPECT_TRUE(testing::await(service.fetchPremiumServers()));
    // This newer expectation takes precedence over the first one. Page one succeeds and its total
    // of 250 asks for page two, which fails, so server 3 must not reach the list.
    answerPages({page({server(3)}, 250), Either<Page>(failure(failed()))}, &asked);
    EXPECT_FALSE(testing::await(service.fetchPremiumServers()));
    EXPECT_EQ(service.premiumServers().size(), 2);
    EXPECT_EQ(failures.failures, 1);
}

TEST_F(VpnServerServiceTest, EveryListedServerIsMeasuredOnce)
{
    QList<qint64> asked;
    answerPages({page({server(1), server(2)}, 2)}, &asked);
    // Keeps the speed test of server 1 in flight until the test completes it. The action holds it
    // by reference.
    Completion<Either<SpeedtestModel>> first;
    EXPECT_CALL(*vpn, fetchServerSpeedtest(1)).WillOnce([&](qint64) -> QCoro::Task<Either<SpeedtestModel>> {
        co_return co_await first;
    });
    EXPECT_CALL(*vpn, fetchServerSpeedtest(2)).WillOnce(ReturnTask(Either<SpeedtestModel>(failure(failed()))));
    // True although one speed test is pending and the other has failed: the load neither waits for
    // the measurements nor takes its result from them.
    EXPECT_TRUE(testing::await(service.fetchFreeServers()));
    // In flight: a second request for the same id sends nothing.
    testing::await(service.fetchServerSpeedtest(1));
    SpeedtestModel measured;
    measured.download = 9;
    first.complete(measured);
    EXPECT_EQ(service.speedTests().value(QStringLiteral("1")).download, 9);
    EXPECT_FALSE(service.speedTests().contains(QStringLiteral("2"))) << "a failed test leaves no entry";
    // Measured: nothing is sent either.
    testing::await(service.fetchServerSpeedtest(1));
    ::testing::Mock::VerifyAndClearExpectations(vpn.get());
    // The failed one is measured again on the next load.
    answerPages({page({server(1), server(2)}, 2)}, &asked);
    // No expectation is set for id 1, so measuring it again would fail the strict mock.
    EXPECT_CALL(*vpn, fetchServerSpeedtest(2)).WillOnce(ReturnTask(Either<SpeedtestModel>(SpeedtestModel{})));
    EXPECT_TRUE(testing::await(service.fetchFreeServers()));
    EXPECT_TRUE(service.speedTests().contains(QStringLiteral("2")));
}

TEST_F(VpnServerServiceTest, FavouritesFlipInEveryListAndFollowTheirSource)
{
    QList<qint64> asked;
    ignoreSpeedTests();
    ServerModel liked = server(2);
    liked.isFavourite = true;
    answerPages({page({server(1), liked}, 2)}, &asked);
    ASSERT_TRUE(testing::await(service.fetchFreeServers()));
    // Filled from the free list already loaded. Another page request here would be answered with
    // an empty page and leave no favourite.
    testing::await(service.fetchFreeFavouritesServers());
    ASSERT_EQ(service.favouriteFreeServers().size(), 1);

    // Server 1 gets its mark in the free list and also joins the favourites, which grow from {2}
    // to {1, 2}; clearing server 2 below then leaves {1}.
    service.updateFavourite(1, true);
    EXPECT_TRUE(service.freeServers().at(0).isFavourite);
    EXPECT_EQ(service.favouriteFreeServers().size(), 2);
    service.updateFavourite(2, false);
    ASSERT_EQ(service.favouriteFreeServers().size(), 1);
    EXPECT_EQ(service.favouriteFreeServers().at(0).id, 1);
}

TEST_F(VpnServerServiceTest, AFavouriteChangeAnswersWhetherTheServiceTookIt)
{
    EXPECT_CALL(*vpn, setFavouritesServer(4, true)).WillOnce(ReturnTask(Either<bool>(true)));
    EXPECT_CALL(*vpn, setFavouritesServer(4, false)).WillOnce(ReturnTask(Either<bool>(failure(failed()))));
    int reported = 0;
    EXPECT_TRUE(testing::await(service.setFavouriteServer(true, [&](const RemoteException&) { ++reported; }, server(4))));
    EXPECT_FALSE(testing::await(service.setFavouriteServer(false, [&](const RemoteException&) { ++reported; }, server(4))));
    EXPECT_EQ(reported, 1);
}

TEST_F(VpnServerServiceTest, AnAddressSearchAnswersNothingWhenOneClassFails)
{
    for (bool privateFails : {false, true}) {
        SCOPED_TRACE(privateFails);
        EXPECT_CALL(*vpn, fetchVPNServers(_)).WillRepeatedly([privateFails](QueryMap query) {
            const QString where = query.value(QStringLiteral("where")).toString();
            EXPECT_TRUE(where.endsWith(QStringLiteral(R"("ip":"10.1.1.1"})"))) << where.toStdString();
            // The where text is what tells the requests for the classes apart; one failed class
            // must make the whole search answer nothing.
            if (where.contains(QStringLiteral(R"("private":true)")) && privateFails) {
                return testing::readyTask(Either<Page>(failure(failed())));
            }
            // The free class gets server 1 and the others server 2, so swapped lists would show in
            // the ids below.
            return testing::readyTask(Either<Page>(page({server(where.contains(QStringLiteral("for_free_use\":true")) ? 1 : 2)}, 1)));
        });
        auto found = testing::await(service.searchServersByIp(QStringLiteral("10.1.1.1")));
        EXPECT_EQ(found.has_value(), !privateFails);
        if (found) {
            EXPECT_EQ(found->freeServers.at(0).id, 1);
            EXPECT_EQ(found->premiumServers.at(0).id, 2);
            EXPECT_TRUE(service.freeServers().isEmpty()) << "the service's own lists stay";
        }
        ::testing::Mock::VerifyAndClearExpectations(vpn.get());
    }
}

}  // namespace
}  // namespace tavix
