/*
 * Loads the account's history one page at a time and keeps the entries in the order the replies
 * delivered them. A fetch either continues at the next page or, as a refresh, starts again at page
 * 1 and takes a new generation, so replies to older requests are dropped. The request goes through
 * the failure handler, and a missing reply becomes the error flag. Country codes are filled in as
 * entries are stored, and listeners follow through the changed signal and the items epoch.
 */
#include "tavix_app/app/history/connection_history_service.h"

#include "tavix_app/app/logic/vpn/request_failure_handler.h"

namespace tavix {

namespace {

QDateTime startOfLocalDay(const std::optional<QDate>& date)
{
    return date ? date->startOfDay() : QDateTime();
}

}  // namespace

ConnectionHistoryService::ConnectionHistoryService(std::shared_ptr<FetchConnectionHistoryUseCase> useCase,
                                                   std::shared_ptr<RequestFailureHandler> handler,
                                                   Countries countries)
    : m_useCase(std::move(useCase)), m_handler(std::move(handler)), m_countries(std::move(countries))
{
}

void ConnectionHistoryService::setLoading(bool loading, bool loadingMore)
{
    m_isLoading = loading;
    m_isLoadingMore = loadingMore;
}

QCoro::Task<> ConnectionHistoryService::fetch(std::optional<QDate> dateFrom, std::optional<QDate> dateTo,
                                              FetchOptions options)
{
    // A next page is refused while another request runs or after the last page; a refresh goes
    // through regardless and overtakes what is running.
    if (!options.refresh && (m_isFetching || !m_hasMore)) {
        co_return;
    }
    // The shell may drop the service while the request runs.
    const auto self = shared_from_this();
    if (options.refresh) {
        m_generation.next();
    }
    const Generation::Token token = m_generation.current();
    m_isFetching = true;
    if (options.refresh && options.clearItems) {
        m_items.clear();
        ++m_itemsEpoch;
    }
    if (!options.silent) {
        if (!options.refresh && !m_items.isEmpty()) {
            m_isLoadingMore = true;
        } else {
            m_isLoading = true;
        }
    }
    m_hasError = false;
    emit changed();

    const int page = options.refresh ? 1 : m_nextPage;
    ConnectionHistoryQueryModel query;
    query.page = page;
    query.maxResults = kPageSize;
    if (dateFrom) {
        query.dateFrom = startOfLocalDay(dateFrom);
    }
    if (dateTo) {
        query.dateTo = startOfLocalDay(dateTo);
    }
    std::function<QCoro::Task<Either<PaginationModel<ConnectionHistoryModel>>>()> request =
        [useCase = m_useCase, query]() { return useCase->execute(query); };
    std::optional<PaginationModel<ConnectionHistoryModel>> reply;
    try {
        reply = co_await m_handler->handle<PaginationModel<ConnectionHistoryModel>>(std::move(request));
    } catch (...) {
        // Only the newest request may reset the flags; an overtaken one would end the loading
        // state of its successor.
        if (m_generation.isCurrent(token)) {
            m_isFetching = false;
            setLoading(false, false);
            emit changed();
        }
        throw;
    }
    if (!m_generation.isCurrent(token)) {
        co_return;
    }
    if (!reply) {
        m_hasError = true;
    } else {
        // A refresh without clearItems keeps the old entries until this point; the raised epoch
        // tells readers to start over even when the count comes out the same.
        if (options.refresh) {
            m_items.clear();
            ++m_itemsEpoch;
        }
        m_items.reserve(m_items.size() + reply->items.size());
        for (auto& entry : reply->items) {
            m_items.append(withCountryCode(std::move(entry)));
        }
        m_nextPage = page + 1;
        // With a total of 60, pages of 25 leave 25, 50 and then 60 entries, so this turns false
        // after the third page.
        m_hasMore = m_items.size() < reply->total;
    }
    m_isFetching = false;
    setLoading(false, false);
    emit changed();
}

ConnectionHistoryModel ConnectionHistoryService::withCountryCode(ConnectionHistoryModel entry) const
{
    const QString name = entry.countryName.trimmed().toLower();
    if (name.isEmpty() || !m_countries) {
        return entry;
    }
    // The first country that matches wins; without one the entry keeps the code it came with.
    for (const ServerCountryModel& country : m_countries()) {
        bool match = country.isoName.toLower() == name || country.isoName3.toLower() == name
            || country.name.toLower() == name;
        for (auto it = country.names.cbegin(); !match && it != country.names.cend(); ++it) {
            match = it.value().trimmed().toLower() == name;
        }
        if (match) {
            entry.countryCode = country.isoName;
            return entry;
        }
    }
    return entry;
}

}  // namespace tavix
