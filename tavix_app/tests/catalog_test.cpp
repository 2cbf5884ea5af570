/*
 * Tests how the catalog service loads documents, question pages and country lists, and how the
 * stores above it react to the interface language. Real use cases run over mocked repositories, so
 * a request travels from the service through a use case to a mock, which records it. Question
 * requests stay open until a test completes them, which lets replies arrive in any chosen order.
 * One handler appends to both faqRequests and faqReplies, so an index names the same request in
 * each list.
 */
#include "tavix_app/app/catalog/catalog_service.h"
#include "tavix_app/app/catalog/catalog_store.h"

#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/catalog/fetch_content_use_case.h"
#include "domain/src/use_cases/main/fetch_faq_list_use_case.h"
#include "domain/src/use_cases/main/fetch_vpn_countries_use_case.h"
#include "domain/testing/mock_auth_repository.h"
#include "domain/testing/mock_catalog_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/async/completion.h"
#include "shared/async/spawn.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/testing/fake_locale_backend.h"
#include "tavix_app/testing/fake_request_failure_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using FaqPage = PaginationModel<FaqModel>;
using CountryPage = PaginationModel<ServerCountryModel>;

// The total is given apart from the count, so a page can announce more than it carries:
// faqPage("q", 25, 30) holds q0 to q24 and says that 30 exist.
FaqPage faqPage(const QString& tag, int count, qint64 total)
{
    FaqPage page;
    page.total = total;
    for (int i = 0; i < count; ++i) {
        FaqModel faq;
        faq.question = tag + QString::number(i);
        page.items << faq;
    }
    return page;
}

CountryPage countries(const QStringList& names)
{
    CountryPage page;
    for (const QString& name : names) {
        ServerCountryModel country;
        country.name = name;
        page.items << country;
    }
    page.total = names.size();
    return page;
}

// The page gets a single translation, so there is just one text the service can pick.
AgreementModel document(const QString& text)
{
    AgreementModel page;
    page.translations << AgreementTranslationModel{};
    page.translations.first().text = text;
    return page;
}

struct FaqRequest {
    QString language;
    QueryMap query;
};

// Questions requests wait for the test; documents and countries answer at once.
class CatalogTest : public ::testing::Test {
protected:
    CatalogTest()
    {
        ON_CALL(*auth, fetchIsAuth()).WillByDefault(ReturnTask(true));
        // The key is part of the text, so a test can tell which document ended up in which
        // property.
        ON_CALL(*content, fetchContent(_)).WillByDefault([](QString key) {
            return readyTask(Either<AgreementModel>(document(key + " text")));
        });
        // countryReply is read when the request arrives, so a test can change the answer for a
        // service that already exists.
        ON_CALL(*main, fetchVpnCountries(_)).WillByDefault([this](QueryMap query) {
            countryQueries << query;
            return readyTask(countryReply);
        });
        ON_CALL(*main, fetchFAQList(_, _)).WillByDefault([this](QString language, QueryMap query) {
            faqRequests << FaqRequest{language, query};
            // The completion goes into the list before the wait begins, so the test can answer the
            // request through the list.
            faqReplies << Completion<Either<FaqPage>>();
            return awaitReply(faqReplies.last());
        });
    }

    // Fails whatever a test left unanswered, so that no load stays suspended on a reply. This runs
    // in the destructor body, while the mocks and lists are still alive. The loop also covers
    // replies already completed, and so relies on a second complete() being accepted.
    ~CatalogTest() override
    {
        for (qsizetype i = 0; i < faqReplies.size(); ++i) {
            faqReplies[i].complete(failure(RemoteException()));
        }
    }

    // Constructing the service is enough to start its first load: tests find faqRequests[0] right
    // after this call without calling init() themselves.
    std::shared_ptr<CatalogService> makeService()
    {
        return std::make_shared<CatalogService>(
            CatalogService::UseCases{std::make_shared<FetchIsAuthUseCase>(auth),
                                     std::make_shared<FetchContentUseCase>(content),
                                     std::make_shared<FetchFaqListUseCase>(main),
                                     std::make_shared<FetchVpnCountriesUseCase>(main)},
            requests);
    }

    QStringList questions(const CatalogService& service) const
    {
        QStringList result;
        for (const auto& faq : service.faqList()) {
            result << faq.question;
        }
        return result;
    }

    std::shared_ptr<NiceMock<MockAuthRepository>> auth = std::make_shared<NiceMock<MockAuthRepository>>();
    std::shared_ptr<NiceMock<MockCatalogRepository>> content = std::make_shared<NiceMock<MockCatalogRepository>>();
    std::shared_ptr<NiceMock<MockMainRepository>> main = std::make_shared<NiceMock<MockMainRepository>>();
    FakeRequestFailureHandler requests;
    Either<CountryPage> countryReply = countries({"Finland", "Germany"});
    QList<QueryMap> countryQueries;
    QList<FaqRequest> faqRequests;
    QList<Completion<Either<FaqPage>>> faqReplies;
};

// Checks the order of the first load by holding back the questions reply: whatever follows the
// questions must not have been requested while that reply is open.
TEST_F(CatalogTest, InitLoadsDocumentsThenQuestionsThenBothCountryLists)
{
    auto service = makeService();
    EXPECT_TRUE(service->isAuth());
    EXPECT_EQ(service->policyContent(), "private-policy text");
    EXPECT_EQ(service->agreementContent(), "terms text");
    ASSERT_EQ(faqRequests.size(), 1);
    EXPECT_EQ(faqRequests[0].language, "en");
    EXPECT_EQ(faqRequests[0].query, (QueryMap{{"page", 1}, {"max_results", 25}}));
    EXPECT_TRUE(countryQueries.isEmpty());  // after the questions

    // Completing the reply resumes the waiting load within this call, so the country requests can
    // be checked on the next line without running an event loop.
    faqReplies[0].complete(faqPage("q", 25, 30));
    ASSERT_EQ(countryQueries.size(), 2);
    // Texts, not numbers; "where" compact JSON.
    EXPECT_EQ(countryQueries[0].value("where"), QJsonValue(QStringLiteral("{\"with_vpn\":true}")));
    EXPECT_EQ(countryQueries[0].value("max_results"), QJsonValue(QStringLiteral("20000")));
    EXPECT_EQ(countryQueries[0].value("sort"), QJsonValue(QStringLiteral("name")));
    // The second request has no "where", so it asks for all countries and not just those with a
    // VPN.
    EXPECT_EQ(countryQueries[1], (QueryMap{{"sort", "name"}, {"max_results", "20000"}}));
    EXPECT_EQ(service->vpnCountries().size(), 2);
    EXPECT_EQ(service->allCountriesModel()->count(), 2);
}

TEST_F(CatalogTest, FailuresKeepWhatIsShown)
{
    auto service = makeService();
    faqReplies[0].complete(faqPage("q", 3, 3));
    ASSERT_EQ(service->allCountries().size(), 2);

    // The first load has filled everything; from here every kind of request fails, and a second
    // init() must leave the earlier values in place.
    countryReply = failure(RemoteException(RemoteExceptionKind::network));
    ON_CALL(*content, fetchContent(_)).WillByDefault(ReturnTask(Either<AgreementModel>(failure(RemoteException()))));
    spawn(service->init(), QStringLiteral("test"));
    faqReplies[1].complete(failure(RemoteException(RemoteExceptionKind::network)));
    EXPECT_EQ(service->allCountries().size(), 2);
    EXPECT_EQ(service->vpnCountriesModel()->count(), 2);
    EXPECT_EQ(service->policyContent(), "private-policy text");
    EXPECT_EQ(questions(*service).size(), 3);
    EXPECT_FALSE(service->isLoadingFAQList());
    // One failure for each of the two documents; the failed questions and country replies add
    // none.
    EXPECT_EQ(requests.failures.size(), 2);  // the documents went through the handler
}

// The page size of 25 is what the total is measured against, not the five items delivered. A total
// of 24 means no more pages, while 25 already counts as more, so the border is inclusive.
TEST_F(CatalogTest, TheTotalDecidesWhetherMorePagesExist)
{
    struct Case {
        qint64 total;
        bool more;
    };
    for (const Case& c : {Case{24, false}, Case{25, true}, Case{60, true}}) {
        SCOPED_TRACE(c.total);
        auto service = makeService();
        // The fixture's lists grow with every pass, so last() is the request of the service just
        // made.
        faqReplies.last().complete(faqPage("q", 5, c.total));
        EXPECT_EQ(service->isMoreLoadingFAQList(), c.more);
        // The page number moves on after a successful load even when nothing more is expected.
        EXPECT_EQ(service->page(), 2);
    }
}

TEST_F(CatalogTest, ALanguageChangeReloadsPageOneAndAnOlderLoadIsDropped)
{
    FakeLocaleBackend backend(QStringLiteral("EN"));
    // The locale service is not initialised here, so it has no language yet when the store is
    // built below.
    auto locale = backend.makeService();
    auto service = makeService();
    faqReplies[0].complete(faqPage("en", 25, 50));
    // Page one has arrived, so this call asks for the next page; its reply is faqReplies[1] and
    // stays open across the language change.
    spawn(service->fetchFAQList("en"), QStringLiteral("test"));  // page 2 in English, still running
    ASSERT_EQ(faqRequests.size(), 2);

    CatalogStore store(service, locale);
    EXPECT_EQ(faqRequests.size(), 2);  // no language yet: no reload
    await(locale->changeLocalization(LanguageFlags::german));
    ASSERT_EQ(faqRequests.size(), 3);
    EXPECT_EQ(faqRequests[2].language, "de");
    EXPECT_EQ(faqRequests[2].query.value("page"), 1);
    EXPECT_TRUE(store.isMoreLoadingFAQList());

    // The newer German reply comes first and the older English one after it, the order in which a
    // late reply could overwrite or extend the list.
    faqReplies[2].complete(faqPage("de", 25, 26));
    faqReplies[1].complete(faqPage("en-late", 25, 50));  // overtaken: changes nothing
    EXPECT_EQ(questions(*service).first(), "de0");
    // Still 25 questions: the German page replaced the English one, and appending would have given
    // 50.
    EXPECT_EQ(questions(*service).size(), 25);
    EXPECT_EQ(store.faqList()->count(), 25);
    EXPECT_EQ(service->page(), 2);
    EXPECT_FALSE(store.isLoadingFAQList());

    // A later init starts over in the interface language instead of appending English.
    spawn(service->init(), QStringLiteral("test"));
    ASSERT_EQ(faqRequests.size(), 4);
    EXPECT_EQ(faqRequests[3].language, "de");
    // The page number stood at 2 after the German load, so asking for page 1 shows that init()
    // sets it back.
    EXPECT_EQ(faqRequests[3].query.value("page"), 1);
    faqReplies[3].complete(faqPage("de", 25, 26));
    EXPECT_EQ(questions(*service).size(), 25);
}

TEST_F(CatalogTest, TwoStoresShareTheServiceAndTheLatestReloadWins)
{
    FakeLocaleBackend backend(QStringLiteral("RU"));
    auto locale = backend.makeService();
    // With the language known before the stores exist, each store asks for a reload as it is
    // built.
    await(locale->init());
    auto service = makeService();
    CatalogStore first(service, locale);
    CatalogStore second(service, locale);
    // One request from the service's own first load and one from each of the two stores.
    ASSERT_EQ(faqRequests.size(), 3);
    // The replies come in reverse order, newest first, so both later ones are outdated and must be
    // dropped.
    faqReplies[2].complete(faqPage("ru", 3, 3));
    faqReplies[1].complete(faqPage("ru-old", 3, 3));
    faqReplies[0].complete(faqPage("en", 3, 3));
    EXPECT_EQ(questions(*service), (QStringList{"ru0", "ru1", "ru2"}));
    // Both stores hand out the same list, so a reload started by one shows in the other.
    EXPECT_EQ(first.faqList(), second.faqList());
}

}  // namespace
