/*
 * Converts a list through a given function into a new list, whose element type is deduced from
 * what that function returns.
 */
#pragma once

#include <QList>

#include <type_traits>

namespace tavix {

// Every element through `map`, in order.
class ListMapper {
public:
    template <typename From, typename Map>
    static auto map(const QList<From>& items, Map map)
    {
        QList<std::invoke_result_t<Map, const From&>> result;
        result.reserve(items.size());
        for (const From& item : items) {
            result.push_back(map(item));
        }
        return result;
    }
};

}  // namespace tavix
