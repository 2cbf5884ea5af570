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
};

}  // namespace tavix
