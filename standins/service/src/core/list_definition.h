#pragma once
#include "standins/service/src/core/row_json.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>

namespace tavix::standin {

// A field of a list that a client may filter or sort by: its SQL expression and value type.
struct ListField {
    enum class Type { integer, real, text, flag };
    QString column;
    Type type = Type::integer;
};

// How one list endpoint maps to SQL. Only the fields named here can appear in "where" or
// "sort"; their SQL comes from this table, never from the request.
struct ListDefinition {
    QString select;                  // "SELECT ... FROM ..." without WHERE / ORDER / LIMIT
    QString scope = QStringLiteral("1 = 1");  // fixed condition, e.g. the owner check
    QVariantList scopeParams;
    QHash<QString, ListField> fields;
    QString defaultOrder;            // SQL ORDER BY used when no sort is given
    QString tieBreak;                // appended to every ORDER BY so pages are stable
    int defaultMaxResults = 25;
    RowJson row;
    std::function<QJsonObject(QJsonObject)> decorate;  // optional per-item addition
};

}  // namespace tavix::standin
