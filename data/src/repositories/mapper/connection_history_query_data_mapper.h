#pragma once

#include "data/src/repositories/model/connection_history_data.h"
#include "domain/src/entity/connection_history_model.h"

#include <QDateTime>

#include <optional>

namespace tavix {

class ConnectionHistoryQueryDataMapper {
public:
    // The page as asked, always 25 results, each date as its calendar day.
    static ConnectionHistoryQueryData toData(const ConnectionHistoryQueryModel& query);
    // "yyyy-MM-dd" of the day in the value's own time zone (no conversion); none stays none.
    static std::optional<QString> _formatDate(const std::optional<QDateTime>& value);
};

}  // namespace tavix
