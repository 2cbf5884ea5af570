#include "shared/config/service_locator.h"

#include <algorithm>
#include <vector>

namespace tavix {

ServiceLocator& ServiceLocator::instance()
{
    static ServiceLocator locator;
    return locator;
}

void ServiceLocator::reset()
{
    // Taken out first: a destructor that looks something up finds the locator consistent.
    std::map<Key, Entry> entries;
    entries.swap(m_entries);
    std::vector<Entry*> built;
    for (auto& [key, entry] : entries) {
        if (entry.instance.has_value()) {
            built.push_back(&entry);
        }
    }
    std::sort(built.begin(), built.end(), [](const Entry* a, const Entry* b) { return a->built > b->built; });
    for (Entry* entry : built) {
        entry->instance.reset();
    }
}

}  // namespace tavix
