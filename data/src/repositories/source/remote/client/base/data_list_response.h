/*
 * Holds a decoded list and its metadata separately; either can be absent without the other.
 */
#pragma once

#include "data/src/repositories/source/remote/client/base/meta.h"

#include <QList>

#include <optional>

namespace tavix {

// {"data": [...], "meta": {...}}.
template <typename T>
struct DataListResponse {
    std::optional<QList<T>> data;
    std::optional<Meta> meta;
};

}  // namespace tavix
