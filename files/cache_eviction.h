#pragma once
// Which pictures a bounded cache gives up: the least recently used first, until the rest keeps
// within its bytes and its count. Plain arithmetic over what the folder holds, so the choice can
// be checked without one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

struct CachedFile {
    std::string name;  // the file's name in the cache folder
    std::uint64_t bytes = 0;
    std::int64_t usedNs = 0;  // when it was last stored or shown, on any clock that only grows
};

struct CacheBound {
    std::uint64_t bytes = 0;
    // A bound of its own: tiny pictures would otherwise fill the folder with many thousands of
    // files, each listed again at every store.
    std::size_t files = 0;
};

// The names to remove, least recently used first (the same time: by name, so the choice does not
// depend on the order a folder lists its files in). `keep`, the picture just stored, is never
// among them, even when it alone is above the bound.
std::vector<std::string> ChooseEvictions(std::vector<CachedFile> files, const CacheBound& bound,
                                         std::string_view keep);

}  // namespace kartoplan
