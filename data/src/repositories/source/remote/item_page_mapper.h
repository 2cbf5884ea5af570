#pragma once

#include "data/src/repositories/mapper/list_mapper.h"
#include "data/src/repositories/source/remote/client/base/item_array_response.h"
#include "domain/src/entity/pagination_model.h"

#include <optional>

namespace tavix {

// An item-array reply as a page: every item through `map`, in order; the numbers from "_meta"
// (zeros without it).
class ItemPageMapper {
public:
    template <typename Data, typename Map>
    static auto toPage(const ItemArrayResponse<Data>& reply, Map map)
    {
        auto items = ListMapper::map(reply.items, std::move(map));
        std::optional<PageMeta> meta;
        if (reply.meta) {
            meta = PageMeta{reply.meta->maxResults, reply.meta->page, reply.meta->total};
        }
        return paginationMapper(std::move(items), meta);
    }

    // toPage with a fixed item mapper, usable where a plain function is wanted.
    template <auto Map, typename Data>
    static auto page(const ItemArrayResponse<Data>& reply)
    {
        return toPage(reply, Map);
    }
};

}  // namespace tavix
