/*
 * Judges names for new scenarios, reporting the first rule broken, and builds the path of a
 * scenario's picture.
 */
#include "map/scenario_file.h"

#include "protocol/windows1252.h"

namespace kartoplan {

ScenarioNameProblem CheckNewScenarioName(std::string_view name) {
    if (name.empty())
        return ScenarioNameProblem::Empty;
    if (!IsScenarioNameSafe(name) || name.find('&') != std::string_view::npos)
        return ScenarioNameProblem::RefusedCharacter;
    if (name.size() > kMaxNewScenarioNameBytes)
        return ScenarioNameProblem::TooLong;
    if (name.front() == '.')
        return ScenarioNameProblem::LeadingDot;
    return ScenarioNameProblem::None;
}

std::filesystem::path ScenarioPath(const std::filesystem::path& scenarioFolder,
                                   std::string_view name) {
    // Decoded to UTF-16 first, because std::filesystem::path converts that to the native encoding,
    // while raw bytes would be taken as already native.
    std::u16string file = DecodeWindows1252(name);
    file += u".jpg";
    return scenarioFolder / std::filesystem::path(file);
}

}  // namespace kartoplan
