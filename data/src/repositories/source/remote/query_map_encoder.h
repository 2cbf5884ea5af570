#pragma once

#include "data/src/repositories/source/remote/client/base/request_options.h"
#include "domain/src/repositories/request_map.h"

#include <QJsonValue>
#include <QString>

namespace tavix {

// A caller's query map as query parameters, in the map's order: texts as they are, integers in
// decimal, reals with a fraction ("10.0"), true and false; a nested object or list is its compact
// JSON text from the shared writer ("where" and "embedded" should arrive as such texts already).
// Null members are left out. The REST client percent-encodes each value on its own.
class QueryMapEncoder {
public:
    static QueryParameters toParameters(const QueryMap& query);
    // The same for members whose order is fixed.
    static QueryParameters toParameters(const QList<QPair<QString, QJsonValue>>& entries);
    static QString valueText(const QJsonValue& value);
    // A real number as the query carries it: the shortest text that reads back as the number,
    // whole numbers with ".0" ("12.0", "9.99"). A QJsonValue keeps a whole double as an integer,
    // so a caller that needs the real form puts this text into its map.
    static QString realText(double value);
};

}  // namespace tavix
