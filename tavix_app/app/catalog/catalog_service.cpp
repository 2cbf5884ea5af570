/*
 * Loads the reference data that does not depend on one account and keeps it, with a list model for
 * each list, until a later load replaces it. Construction starts a chain that reads the sign-in
 * state, then both documents side by side, then the questions, then both country lists side by
 * side. Fetches await a use case, check through a `QPointer` that the service still exists, and
 * only then write members and emit signals. The questions load also carries a generation token, so
 * a language change in the middle of a load makes the older answer void.
 */
#include "tavix_app/app/catalog/catalog_service.h"

#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/catalog/fetch_content_use_case.h"
#include "domain/src/use_cases/main/fetch_faq_list_use_case.h"
#include "domain/src/use_cases/main/fetch_vpn_countries_use_case.h"
#include "shared/async/spawn.h"
#include "shared/async/when_all.h"
#include "shared/state/action_scope.h"
#include "tavix_app/app/logic/vpn/request_failure_handler.h"

#include <QJsonDocument>
#include <QPointer>

namespace tavix {

namespace {

// The shared base of both country queries: one request large enough to stand in for paging, since
// nothing here asks for a second page of countries.
QueryMap allCountriesQuery()
{
    return QueryMap{{QStringLiteral("sort"), QStringLiteral("name")},
                    {QStringLiteral("max_results"), QStringLiteral("20000")}};
}

}  // namespace

// The models are children of the service and are deleted with it. `std::type_identity` tells the
// model's constructor which item type to use, as a constructor template cannot be given its
// argument explicitly. The load starts in the body because a QCoro task runs at once up to its
// first suspension and needs the members ready.
CatalogService::CatalogService(UseCases useCases, RequestFailureHandler& requests, QObject* parent)
    : QObject(parent),
      m_useCases(std::move(useCases)),
      m_requests(requests),
      m_vpnCountriesModel(new EntityListModel(std::type_identity<ServerCountryModel>{}, this)),
      m_allCountriesModel(new EntityListModel(std::type_identity<ServerCountryModel>{}, this)),
      m_faqListModel(new EntityListModel(std::type_identity<FaqModel>{}, this))
{
    spawn(init(), QStringLiteral("CatalogService.init"));
}

CatalogService::~CatalogService() = default;

// Adds a compact JSON filter to the base query, giving sort=name, max_results=20000 and
// where={"with_vpn":true}.
QueryMap CatalogService::vpnCountriesQuery()
{
    QueryMap query = allCountriesQuery();
    const QByteArray where = QJsonDocument(QJsonObject{{QStringLiteral("with_vpn"), true}}).toJson(QJsonDocument::Compact);
    query.insert(QStringLiteral("where"), QString::fromUtf8(where));
    return query;
}

QCoro::Task<> CatalogService::init()
{
    QPointer<CatalogService> self(this);
    co_await fetchIsAuth();
    if (!self) {
        co_return;
    }
    // Both tasks are already running when they enter the vector; `whenAll` just waits for the
    // pair, so neither document delays the other.
    std::vector<QCoro::Task<>> documents;
    documents.push_back(fetchPolicy());
    documents.push_back(fetchAgreement());
    co_await whenAll(std::move(documents));
    if (!self) {
        co_return;
    }
    // From page 1 in the language of the latest refresh: a repeated init neither appends a page
    // nor brings back English over the interface language.
    co_await fetchFAQList(m_faqLanguage, true);
    if (!self) {
        co_return;
    }
    std::vector<QCoro::Task<>> countries;
    countries.push_back(fetchVpnCountries(vpnCountriesQuery()));
    countries.push_back(fetchAllCountries());
    co_await whenAll(std::move(countries));
}

QCoro::Task<> CatalogService::fetchIsAuth()
{
    QPointer<CatalogService> self(this);
    const bool isAuth = co_await m_useCases.fetchIsAuth->execute();
    if (self) {
        setState(m_isAuth, isAuth, [this]() { emit isAuthChanged(); });
    }
}

QCoro::Task<> CatalogService::fetchPolicy()
{
    return fetchDocument(policyKey, &CatalogService::m_policyContent, &CatalogService::policyContentChanged);
}

QCoro::Task<> CatalogService::fetchAgreement()
{
    return fetchDocument(agreementKey, &CatalogService::m_agreementContent, &CatalogService::agreementContentChanged);
}

// Shared body of the two document loads; the member pointers select the text to write and the
// signal to emit. The key is taken by value because the coroutine can outlive its caller's string.
QCoro::Task<> CatalogService::fetchDocument(QString key, QString CatalogService::*target,
                                            void (CatalogService::*changed)())
{
    QPointer<CatalogService> self(this);
    // Owns the use case and the key, so the request handler can run it without reaching back into
    // this service.
    std::function<QCoro::Task<Either<QString>>()> request = [useCase = m_useCases.fetchContent, key]() {
        return useCase->execute(key);
    };
    const std::optional<QString> text = co_await m_requests.handle<QString>(std::move(request));
    // No text means the request did not succeed, and the document shown so far stays.
    if (self && text) {
        runInAction([&]() { setState(this->*target, *text, [this, changed]() { emit(this->*changed)(); }); });
    }
}

QCoro::Task<> CatalogService::fetchVpnCountries(QueryMap query)
{
    return fetchCountries(std::move(query), &CatalogService::m_vpnCountries, m_vpnCountriesModel,
                          &CatalogService::vpnCountriesChanged);
}

QCoro::Task<> CatalogService::fetchAllCountries()
{
    return fetchCountries(allCountriesQuery(), &CatalogService::m_allCountries, m_allCountriesModel,
                          &CatalogService::allCountriesChanged);
}

QCoro::Task<> CatalogService::fetchCountries(QueryMap query, QList<ServerCountryModel> CatalogService::*target,
                                             EntityListModel* model, void (CatalogService::*changed)())
{
    QPointer<CatalogService> self(this);
    auto result = co_await m_useCases.fetchVpnCountries->execute(std::move(query));
    // A failure keeps the list and shows nothing.
    if (!self || !result.has_value()) {
        co_return;
    }
    // Replaces the list whole, unlike the questions, which can grow by pages. The model is filled
    // before the signal, so a slot sees the same countries in the list and in the model.
    this->*target = std::move(result->items);
    model->setItems(this->*target);
    emit(this->*changed)();
}

void CatalogService::setLoadingFAQList(bool value)
{
    setState(m_isLoadingFAQList, value, [this]() { emit isLoadingFAQListChanged(); });
}

void CatalogService::setMoreLoadingFAQList(bool value)
{
    setState(m_isMoreLoadingFAQList, value, [this]() { emit isMoreLoadingFAQListChanged(); });
}

// Loads one page. With `reset` it starts again from page 1; without it, it asks for the page after
// the last one loaded: after page 1 succeeds `m_page` is 2, and the next plain call requests page
// 2 and appends it.
QCoro::Task<> CatalogService::fetchFAQList(QString language, bool reset)
{
    QPointer<CatalogService> self(this);
    const Generation::Token token = m_faqGeneration.next();
    if (reset) {
        m_page = 1;
        runInAction([&]() { setMoreLoadingFAQList(true); });
    }
    // Copied before the wait, because a newer reset can set `m_page` back while this request is
    // running.
    const int page = m_page;
    runInAction([&]() { setLoadingFAQList(true); });
    const QueryMap query{{QStringLiteral("page"), page}, {QStringLiteral("max_results"), maxResults}};
    // Starts as a failure so that the variable can be declared outside the `try`; the answer
    // overwrites it.
    Either<PaginationModel<FaqModel>> result = failure(RemoteException());
    try {
        result = co_await m_useCases.fetchFaqList->execute(language.toLower(), query);
    } catch (...) {
        // The flag is lowered only by the latest load; an outdated one would hide the loading
        // state of its successor. The exception still reaches the caller.
        if (self && m_faqGeneration.isCurrent(token)) {
            runInAction([&]() { setLoadingFAQList(false); });
        }
        throw;
    }
    // A newer load owns the list and the loading flag.
    if (!self || !m_faqGeneration.isCurrent(token)) {
        co_return;
    }
    runInAction([&]() {
        if (result.has_value()) {
            if (page == 1) {
                m_faqList.clear();
            }
            m_faqList.append(result->items);
            // Moves on only after a success, so a failed page is requested again by the next plain
            // call.
            m_page = page + 1;
            if (result->total < maxResults) {
                setMoreLoadingFAQList(false);
            }
            if (page == 1) {
                m_faqListModel->setItems(m_faqList);
            } else {
                m_faqListModel->appendItems(result->items);
            }
            emit faqListChanged();
        }
        setLoadingFAQList(false);
    });
}

QCoro::Task<> CatalogService::refreshFAQList(QString language)
{
    // Remembered before loading: if "ru" arrives while `init` still waits for the sign-in state,
    // its later questions step also asks for "ru".
    m_faqLanguage = language;
    return fetchFAQList(std::move(language), true);
}

}  // namespace tavix
