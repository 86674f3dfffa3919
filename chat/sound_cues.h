#pragma once
// Sound cues: a name decides its class (map or chat) and its file in the sound folder.
// Names may come from other participants' chat lines, so a name that could leave the sound
// folder is refused before any path is formed.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kartoplan {

// Where cues are played. Implementations play one file at a time (a new file cuts the old
// one off) and never report a failure.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    virtual bool HasFile(const std::string& utf8Path) const = 0;
    virtual void Play(const std::string& utf8Path) = 0;
};

// The check marks of "Chat-Sound" and "Map-Sound".
struct CueGates {
    bool chatSound = true;
    bool mapSound = true;
};

// Every cue the program plays by itself; each needs its file in the sound folder.
inline constexpr std::array<std::string_view, 13> kBuiltInCues = {
    "_add",     "_move",       "_remove", "_line",  "_smoke", "_he",    "_flash",
    "_remove2", "_disconnect", "_enter",  "_leave", "_talk",  "_click",
};

enum class CueClass { Chat, Map };

// Any "_" makes a map sound; every built-in cue begins with one.
CueClass ClassOfCue(std::string_view name);

// appFolder (UTF-8, trailing "/") + "sfx/" + name + ".wav", the Windows-1252 name converted
// to UTF-8. Nothing for an empty name or one holding "\", "/", ":" or a control byte.
std::optional<std::string> CuePath(std::string_view appFolder, std::string_view name);

// Whether the sound folder holds the cue's file, whatever the gates say.
bool HasCueFile(const SoundOutput& output, std::string_view appFolder, std::string_view name);

// Plays the cue when its class is switched on and its file exists; silent otherwise.
void PlayCue(SoundOutput& output, std::string_view appFolder, CueGates gates,
             std::string_view name);

}  // namespace kartoplan
