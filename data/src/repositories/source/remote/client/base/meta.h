#pragma once

#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"

#include <QString>

#include <optional>

namespace tavix {

// Paging facts of a list reply.
struct Meta {
    std::optional<qint64> maxResults;  // "max_results"
    std::optional<qint64> page;
    std::optional<qint64> total;

    static Meta fromJson(const JsonReader& json);
    OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const Meta&) const = default;
};

}  // namespace tavix
