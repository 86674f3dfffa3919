#pragma once
// The folder that keeps the scenario pictures received from hosts, apart from the user's own
// pool, so that a session's maps do not pile up there: within kPictureCacheBound, the least
// recently used removed first, with the facts received for it. A picture's modification time tells
// when it was last used: set when it is stored, and again each time it is shown.

#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "files/cache_eviction.h"
#include "files/write_target.h"
#include "map/scenario_facts.h"

namespace kartoplan {

inline constexpr CacheBound kPictureCacheBound{std::uint64_t{256} * 1024 * 1024, 1024};

class PictureCache {
  public:
    // The folder need not exist.
    explicit PictureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }

    // Writes the picture file of `name` atomically, the folder made when missing, then removes
    // the least recently used pictures beyond the bound, never this one.
    Result<void, WriteFailure> Store(std::string_view name, std::string_view file) const;
    // Writes the facts of picture `name` beside it (NAME.kmap), atomically, the folder made when
    // missing; they count against the bound like a picture, and go with their picture when it is
    // removed.
    Result<void, FactsProblem> StoreFacts(std::string_view name, const ScenarioFacts& facts) const;
    // Marks a picture file of the cache as just used, so that it goes last.
    void Touch(const std::filesystem::path& file) const;

  private:
    // Removes the least recently used files beyond the bound, never `kept`.
    void Evict(const std::filesystem::path& kept) const;
    // The pictures and facts the folder holds: regular "*.jpg" and "*.kmap" files, no links,
    // no temporaries.
    std::vector<CachedFile> Files() const;

    std::filesystem::path folder_;
};

}  // namespace kartoplan
