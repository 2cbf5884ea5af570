#pragma once

#include "data/src/repositories/source/remote/client/base/meta.h"

#include <QList>

#include <optional>

namespace tavix {

// {"_items": [...], "_meta": {...}}; a missing "_items" is an empty list.
template <typename T>
struct ItemArrayResponse {
    std::optional<Meta> meta;
    QList<T> items;
};

}  // namespace tavix
