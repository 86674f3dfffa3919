#include "map/scenario_file.h"

#include <system_error>

#include "protocol/windows1252.h"

namespace kartoplan {

bool IsScenarioNameSafe(std::string_view name) {
    for (const char c : name) {
        if (c == '\\' || c == '/' || c == ':' || IsControlByte(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::filesystem::path ScenarioPath(const std::filesystem::path& appFolder, std::string_view name) {
    std::u16string file = DecodeWindows1252(name);
    file += u".jpg";
    return appFolder / "Szenarios" / std::filesystem::path(file);
}

ScenarioPicture LoadScenarioPicture(const std::filesystem::path& appFolder, std::string_view name,
                                    const JpegLimits& limits) {
    ScenarioPicture result;
    if (!IsScenarioNameSafe(name))
        return result;
    const std::filesystem::path path = ScenarioPath(appFolder, name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return result;
    result.picture = DecodeJpegFile(path, limits);
    result.status = result.picture.Ok() ? ScenarioStatus::Loaded : ScenarioStatus::Undecodable;
    return result;
}

}  // namespace kartoplan
