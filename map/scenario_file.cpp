/*
 * Judges scenario names and turns a name into a picture path. ScenarioPath itself checks nothing,
 * so a name has to be tested before it gets there.
 */
#include "map/scenario_file.h"

#include "protocol/windows1252.h"

namespace kartoplan {

bool IsScenarioNameSafe(std::string_view name) {
    // An empty name passes, as the loop finds nothing to refuse; CheckNewScenarioName refuses it
    // on its own.
    for (const char c : name) {
        if (c == '\\' || c == '/' || c == ':' || IsControlByte(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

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
    // Goes through UTF-16 so that the path class converts to the file system's encoding; the raw
    // bytes would be taken as already being in it.
    std::u16string file = DecodeWindows1252(name);
    file += u".jpg";
    return scenarioFolder / std::filesystem::path(file);
}

}  // namespace kartoplan
