#pragma once

#include "domain/src/entity/connection_history_model.h"
#include "domain/src/entity/server_country_model.h"
#include "domain/src/use_cases/user/fetch_connection_history_use_case.h"
#include "shared/async/generation.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class RequestFailureHandler;

// The named flags of ConnectionHistoryService::fetch.
struct ConnectionHistoryFetchOptions {
    bool clearItems = false;
    bool refresh = false;
    bool silent = false;
};

// Loads the account's connection history page by page and completes each entry's country code.
// A reload voids every older reply; a fetch keeps the service alive until its reply is applied.
class ConnectionHistoryService : public QObject, public std::enable_shared_from_this<ConnectionHistoryService> {
    Q_OBJECT

public:
    using Countries = std::function<QList<ServerCountryModel>()>;
    static constexpr int kPageSize = 25;

    using FetchOptions = ConnectionHistoryFetchOptions;

    ConnectionHistoryService(std::shared_ptr<FetchConnectionHistoryUseCase> useCase,
                             std::shared_ptr<RequestFailureHandler> handler, Countries countries);

    QCoro::Task<> fetch(std::optional<QDate> dateFrom, std::optional<QDate> dateTo, FetchOptions options = {});

    const QList<ConnectionHistoryModel>& items() const { return m_items; }
    // Raised each time `items` is emptied; between two raises entries are only appended.
    int itemsEpoch() const { return m_itemsEpoch; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasError() const { return m_hasError; }
    bool hasMore() const { return m_hasMore; }
    int nextPage() const { return m_nextPage; }

    ConnectionHistoryModel withCountryCode(ConnectionHistoryModel entry) const;

signals:
    // Entries or flags changed; one signal per applied step.
    void changed();

private:
    void setLoading(bool loading, bool loadingMore);

    std::shared_ptr<FetchConnectionHistoryUseCase> m_useCase;
    std::shared_ptr<RequestFailureHandler> m_handler;
    Countries m_countries;
    QList<ConnectionHistoryModel> m_items;
    int m_itemsEpoch = 0;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasError = false;
    bool m_hasMore = true;
    int m_nextPage = 1;
    Generation m_generation;
    bool m_isFetching = false;
};

}  // namespace tavix
