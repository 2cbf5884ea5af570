/*
 * Converts connection history records through JsonModel, with a lenient codec for their status,
 * and builds the parameters of a history query.
 */
#include "data/src/repositories/model/connection_history_data.h"

namespace tavix {

// A name not in the enumeration, a number or null gives unknown, so one unfamiliar status does not
// fail the record. The original text is not kept, so writing the record gives the name of unknown.
ConnectionHistoryStatusData JsonValueCodec<ConnectionHistoryStatusData>::read(const QJsonValue& value, const QString&)
{
    if (value.isString()) {
        if (const auto status = enumFromName<ConnectionHistoryStatusData>(value.toString())) {
            return *status;
        }
    }
    return ConnectionHistoryStatusData::unknown;
}

OrderedJson JsonValueCodec<ConnectionHistoryStatusData>::write(ConnectionHistoryStatusData value)
{
    return OrderedJson(enumName(value));
}

ConnectionHistoryData ConnectionHistoryData::fromJson(const JsonReader& json)
{
    return JsonModel::read<ConnectionHistoryData>(json);
}

OrderedJson ConnectionHistoryData::toJson() const
{
    return JsonModel::write(*this);
}

QList<QPair<QString, QJsonValue>> ConnectionHistoryQueryData::entries() const
{
    // The page size is fixed at 25 here; the date bounds are added independently, so either may be
    // sent alone.
    QList<QPair<QString, QJsonValue>> result{{QStringLiteral("page"), page}, {QStringLiteral("max_results"), qint64(25)}};
    if (dateFrom) {
        result.append({QStringLiteral("date_from"), *dateFrom});
    }
    if (dateTo) {
        result.append({QStringLiteral("date_to"), *dateTo});
    }
    return result;
}

OrderedJson ConnectionHistoryQueryData::toJson() const
{
    OrderedJson json = OrderedJson::object();
    // Built from entries(), so both forms carry the same keys and values.
    for (const auto& [key, value] : entries()) {
        json.set(key, OrderedJson(value));
    }
    return json;
}

}  // namespace tavix
