/*
 * Sorts its own copy of the list by age, then walks it from the oldest, taking each evicted file
 * off the running totals until both bounds hold.
 */
#include "files/cache_eviction.h"

#include <algorithm>
#include <tuple>

namespace kartoplan {

std::vector<std::string> ChooseEvictions(std::vector<CachedFile> files, const CacheBound& bound,
                                         std::string_view keep) {
    std::uint64_t bytes = 0;
    for (const CachedFile& file : files)
        bytes += file.bytes;
    std::size_t count = files.size();
    std::sort(files.begin(), files.end(), [](const CachedFile& a, const CachedFile& b) {
        return std::tie(a.usedNs, a.name) < std::tie(b.usedNs, b.name);
    });
    std::vector<std::string> evicted;
    for (CachedFile& file : files) {
        if (bytes <= bound.bytes && count <= bound.files)
            break;
        // The kept file still counts in both totals, so files used after it may go to make room.
        if (file.name == keep)
            continue;
        bytes -= file.bytes;
        --count;
        evicted.push_back(std::move(file.name));
    }
    return evicted;
}

}  // namespace kartoplan
