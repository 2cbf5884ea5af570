#pragma once

#include "domain/src/entity/value_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavix {

// One page of a list reply; the items are the entities the operation names, in reply order.
template <typename T>
struct PaginationModel {
    qint64 maxResults = 0;
    qint64 page = 0;
    qint64 total = 0;
    QList<T> items;

    bool operator==(const PaginationModel&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "PaginationModel";
    static constexpr auto fields()
    {
        return std::tuple{field("maxResults", &PaginationModel::maxResults), field("page", &PaginationModel::page),
                          field("total", &PaginationModel::total), field("items", &PaginationModel::items)};
    }
};

// The paging block of a list reply ("max_results", "page", "total"), each optional.
struct PageMeta {
    std::optional<qint64> maxResults;
    std::optional<qint64> page;
    std::optional<qint64> total;

    bool operator==(const PageMeta&) const = default;
};

// The page rule shared by every list reader: the numbers come from the meta block (0 when it or
// a value is absent) and are taken as sent; the items stay as given.
template <typename T>
PaginationModel<T> paginationMapper(QList<T> items, const std::optional<PageMeta>& meta)
{
    PaginationModel<T> page;
    if (meta) {
        page.maxResults = meta->maxResults.value_or(0);
        page.page = meta->page.value_or(0);
        page.total = meta->total.value_or(0);
    }
    page.items = std::move(items);
    return page;
}

}  // namespace tavix
