#pragma once
// How long a field the host stores, or makes others receive, may be: far above what the
// dialogs allow, far below the input limit of one message, so that every stored entry and
// every relay has a bounded size. A longer field is cut, not refused; Windows-1252 has one byte
// per character, so any byte boundary is a character boundary. Which limit each field of a
// request has is a column of the catalogue (FieldLimitsOf).

#include <cstddef>
#include <string_view>

namespace kartoplan {

inline constexpr std::size_t kMaxUserNameBytes = 64;
inline constexpr std::size_t kMaxPositionNameBytes = 64;
inline constexpr std::size_t kMaxTextMarkerBytes = 256;
inline constexpr std::size_t kMaxScenarioNameBytes = 255;  // a file name
inline constexpr std::size_t kMaxChatTextBytes = 4096;
// Number fields: no int32 needs more, and no client converts a longer one. The team word of a
// position ("CT", "TT") gets the same room.
inline constexpr std::size_t kMaxNumberBytes = 11;

// The scene as a whole: a session holds at most this many of each, and a client shows no more
// positions, whatever a host or a recording sends.
inline constexpr std::size_t kMaxScenePositions = 16;
inline constexpr std::size_t kMaxSceneLines = 20000;
inline constexpr std::size_t kMaxSceneTexts = 2000;

// The feature "phases": a phase's name and note, and the most phases and items of a round.
inline constexpr std::size_t kMaxPhaseNameBytes = 32;
inline constexpr std::size_t kMaxPhaseNoteFieldBytes = 1024;
inline constexpr std::size_t kMaxRoundPhases = 64;
inline constexpr std::size_t kMaxRoundLineCount = 100000;
inline constexpr std::size_t kMaxRoundTextCount = 10000;

inline std::string_view CutTo(std::string_view text, std::size_t maxBytes) {
    return text.substr(0, maxBytes);
}

}  // namespace kartoplan
