/*
 * Turns a cue name into a file path and plays it through a SoundOutput. PlayCue picks the gate by
 * the name's class, then builds the path and asks for the file before playing it. HasCueFile uses
 * the same path but no gate. Both get the path from CuePath, so they refuse the same names.
 */
#include "chat/sound_cues.h"

#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

bool IsPathCharacter(char c) {
    return c == '\\' || c == '/' || c == ':';
}

}  // namespace

CueClass ClassOfCue(std::string_view name) {
    return name.find('_') != std::string_view::npos ? CueClass::Map : CueClass::Chat;
}

std::optional<std::string> CuePath(std::string_view appFolder, std::string_view name) {
    if (name.empty())
        return std::nullopt;
    for (char c : name) {
        // Dots need no test: without a separator, ".." only becomes the file name "...wav" inside
        // "sfx/".
        if (IsPathCharacter(c) || IsControlByte(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    std::string path(appFolder);
    path += "sfx/";
    for (char16_t c : DecodeWindows1252(name))
        AppendUtf8(path, c);
    path += ".wav";
    return path;
}

bool HasCueFile(const SoundOutput& output, std::string_view appFolder, std::string_view name) {
    const std::optional<std::string> path = CuePath(appFolder, name);
    return path && output.HasFile(*path);
}

void PlayCue(SoundOutput& output, std::string_view appFolder, CueGates gates,
             std::string_view name) {
    const bool enabled = ClassOfCue(name) == CueClass::Map ? gates.mapSound : gates.chatSound;
    if (!enabled)
        return;
    const std::optional<std::string> path = CuePath(appFolder, name);
    if (path && output.HasFile(*path))
        output.Play(*path);
}

}  // namespace kartoplan
