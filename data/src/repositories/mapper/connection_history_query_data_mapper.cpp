/*
 * Turns a history query into request parameters with a fixed page size and optional dates written
 * as text.
 */
#include "data/src/repositories/mapper/connection_history_query_data_mapper.h"

namespace tavix {

ConnectionHistoryQueryData ConnectionHistoryQueryDataMapper::toData(const ConnectionHistoryQueryModel& query)
{
    return ConnectionHistoryQueryData{query.page, 25, _formatDate(query.dateFrom), _formatDate(query.dateTo)};
}

std::optional<QString> ConnectionHistoryQueryDataMapper::_formatDate(const std::optional<QDateTime>& value)
{
    if (!value) {
        return std::nullopt;
    }
    const QDate day = value->date();
    // Month and day are padded to two digits, so 5 March 2024 becomes "2024-03-05"; the year is
    // not padded.
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace tavix
