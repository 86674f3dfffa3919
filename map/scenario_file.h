#pragma once
// The picture file of a scenario: name + ".jpg" in a scenario folder. Only the name travels,
// so a name from the host must not reach outside the scenario folder.

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "files/write_target.h"
#include "map/scenario_facts.h"
#include "pictures/jpeg_picture.h"
#include "pictures/picture_name.h"

namespace kartoplan {

enum class ScenarioStatus { Loaded, Missing, Undecodable };

struct ScenarioPicture {
    ScenarioStatus status = ScenarioStatus::Missing;
    DecodedPicture picture;    // decoded pixels when Loaded
    std::string problem = {};  // the decoder's reason when Undecodable
    std::string sha256 = {};   // of the picture file when Loaded; empty when the source cannot tell
};

// What a name given to a new scenario picture may not be. Stricter than IsScenarioNameSafe,
// which also takes the names of pictures others made: no "&" (it would cut the set_scene
// message), not hidden as a dot file, and short enough to type and show.
enum class ScenarioNameProblem { None, Empty, TooLong, RefusedCharacter, LeadingDot };
inline constexpr std::size_t kMaxNewScenarioNameBytes = 64;
[[nodiscard]] ScenarioNameProblem CheckNewScenarioName(std::string_view name);

// `name` is Windows-1252 as it travels; the path is in the file system's encoding.
std::filesystem::path ScenarioPath(const std::filesystem::path& scenarioFolder,
                                   std::string_view name);

// A facts file that could not be written, for errno `errorCode`.
inline FactsProblem FactsWriteFailed(int errorCode) {
    FactsProblem problem;
    problem.kind = FactsProblem::Kind::WriteFailed;
    problem.write = WriteFailure{WriteFailure::Kind::Failed, errorCode};
    return problem;
}

// Where the client finds the picture of a scenario named by its host.
class ScenarioSource {
  public:
    virtual ~ScenarioSource() = default;
    virtual ScenarioPicture Load(std::string_view name) = 0;
    // Keeps a checked picture file that came from the host under `name`. A source without a
    // folder of its own keeps nothing.
    virtual Result<void, WriteFailure> Store(std::string_view name, std::string_view file) {
        (void)name;
        (void)file;
        return Failed{WriteFailure{WriteFailure::Kind::Failed, EROFS}};
    }
    // The facts file beside the picture of `name` that Load shows, when it holds 1 to maxBytes
    // bytes; nothing for a source without one.
    virtual std::optional<std::string> FactsFile(std::string_view name, std::size_t maxBytes) {
        (void)name;
        (void)maxBytes;
        return std::nullopt;
    }
    // The same for checked facts of that scenario's picture, kept beside the received pictures.
    virtual Result<void, FactsProblem> StoreFacts(std::string_view name,
                                                  const ScenarioFacts& facts) {
        (void)name;
        (void)facts;
        return Failed{FactsWriteFailed(EROFS)};
    }
};

}  // namespace kartoplan
