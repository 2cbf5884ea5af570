#pragma once
#include "standins/service/src/core/api_request.h"
#include "standins/service/src/core/database.h"
#include "standins/service/src/core/list_definition.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>

namespace tavix::standin {

// One page of a list: "page", "max_results", "where" and "sort" from the query, checked
// against the list's whitelist and turned into parameterised SQL.
class ListQuery {
public:
    // Throws ApiError 400 for a malformed or not allowed filter, sort or paging value.
    ListQuery(const ApiRequest& request, const ListDefinition& definition);

    struct Page {
        QJsonArray items;
        int page = 1;
        int maxResults = 25;
        qint64 total = 0;
    };
    Page run(Database& db) const;
    // {"_items": [...], "_meta": {...}}
    QJsonObject envelope(Database& db) const;
    // {"data": [...], "meta": {...}}, the form of the plan groups.
    QJsonObject dataEnvelope(Database& db) const;

    static constexpr int maxPageSize = 20000;

private:
    void parseWhere(const QString& text);
    void parseSort(const QString& text);
    void addSortKey(const QString& key, bool descending);
    static QJsonObject meta(const Page& page);

    const ListDefinition& m_definition;
    QString m_where;
    QVariantList m_params;
    QString m_order;
    int m_page = 1;
    int m_maxResults = 25;
};

}  // namespace tavix::standin
