#pragma once

#include <optional>

namespace tavix {

// {"status", "success", "errors", "message", "data"}: only the item is kept.
template <typename T>
struct DataResponse {
    std::optional<T> data;
};

}  // namespace tavix
