#pragma once
// The scenario folders a picture is looked for in, in order: the user's own pool first (where
// imported pictures go), then the folder installed with the program, then the cache of pictures
// received from hosts. The one place that says where the picture of a scenario is, for the
// client and the window that chooses one.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "map/picture_cache.h"
#include "map/scenario_facts.h"
#include "map/scenario_file.h"

namespace kartoplan {

class ScenarioPool final : public ScenarioSource {
  public:
    // No folder needs to exist.
    ScenarioPool(std::filesystem::path userFolder, std::filesystem::path installFolder,
                 std::filesystem::path cacheFolder);

    const std::filesystem::path& UserFolder() const { return folders_.front(); }
    // In the order they are looked through.
    std::span<const std::filesystem::path> Folders() const { return folders_; }

    // The picture file of `name` in the first folder holding one; nothing for an unsafe name
    // or when no folder does.
    std::optional<std::filesystem::path> Find(std::string_view name) const;
    // Whether `file` is the picture of `name` in one of the folders (also under another
    // spelling of its path), though a folder before it may hold one of the same name.
    bool Holds(std::string_view name, const std::filesystem::path& file) const;

    // Missing when the name is unsafe or no folder has its picture; Undecodable when the first
    // picture found is no picture we can show, unless it is in the cache: then it is Missing,
    // so that the host is asked again. A picture shown from the cache counts as used.
    ScenarioPicture Load(std::string_view name) override;
    // The facts beside the picture Find gives, read for that picture's SHA-256: Missing when
    // there is no picture or no facts file.
    FactsRead LoadFacts(std::string_view name) const;
    // Keeps a picture received from the host in the cache, never in the user's folder, which
    // holds only what the user imported. EINVAL for a name that may not travel.
    Result<void, WriteFailure> Store(std::string_view name, std::string_view file) override;
    std::optional<std::string> FactsFile(std::string_view name, std::size_t maxBytes) override;
    // Facts received from the host go into the cache as well, beside the received pictures.
    Result<void, FactsProblem> StoreFacts(std::string_view name,
                                          const ScenarioFacts& facts) override;

  private:
    std::array<std::filesystem::path, 3> folders_;
    PictureCache cache_;
};

}  // namespace kartoplan
