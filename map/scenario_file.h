#pragma once
// The picture file of a scenario: AppFolder + "Szenarios/" + name + ".jpg". Only the name
// travels, so a name from the host must not reach outside the scenario folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "map/jpeg_picture.h"

namespace kartoplan {

enum class ScenarioStatus { Loaded, Missing, Undecodable };

struct ScenarioPicture {
    ScenarioStatus status = ScenarioStatus::Missing;
    DecodedPicture picture;  // decoded pixels when Loaded, the decoder's reason when Undecodable
};

// False for names holding a path character ("\", "/", ":") or a control character (NUL
// would cut the path short in the system call).
bool IsScenarioNameSafe(std::string_view name);

// `name` is Windows-1252 as it travels; the path is in the file system's encoding.
std::filesystem::path ScenarioPath(const std::filesystem::path& appFolder, std::string_view name);

// Missing when the name is unsafe or no regular file is there; Undecodable when the file is
// there but is no picture we can show.
ScenarioPicture LoadScenarioPicture(const std::filesystem::path& appFolder, std::string_view name,
                                    const JpegLimits& limits = {});

// Where the client finds the picture of a scenario named by its host.
class ScenarioSource {
  public:
    virtual ~ScenarioSource() = default;
    virtual ScenarioPicture Load(std::string_view name) = 0;
};

// The scenario folder beside the program.
class ScenarioFolder final : public ScenarioSource {
  public:
    explicit ScenarioFolder(std::filesystem::path appFolder) : appFolder_(std::move(appFolder)) {}
    ScenarioPicture Load(std::string_view name) override {
        return LoadScenarioPicture(appFolder_, name);
    }

  private:
    std::filesystem::path appFolder_;
};

}  // namespace kartoplan
