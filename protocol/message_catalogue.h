#pragma once
// The 32 command words of the session protocol and the payload shape of each message in each
// direction, written once; host, client, framing and LogTrace all read it from here.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kartoplan {

// X(enumerator, word)
#define KARTOPLAN_COMMANDS(X)             \
    X(AuthBeta4, "auth_beta4")            \
    X(Session, "session")                 \
    X(Error, "error")                     \
    X(Enter, "enter")                     \
    X(Leave, "leave")                     \
    X(GetUserlist, "get_userlist")        \
    X(SendUserlist, "send_userlist")      \
    X(GetScene, "get_scene")              \
    X(SetScene, "set_scene")              \
    X(GetObjectlist, "get_objectlist")    \
    X(SendObjectlist, "send_objectlist")  \
    X(GetLineslist, "get_lineslist")      \
    X(SendLineslist, "send_lineslist")    \
    X(GetTextlist, "get_textlist")        \
    X(SendTextlist, "send_textlist")      \
    X(GetPointer, "get_pointer")          \
    X(SetPointer, "set_pointer")          \
    X(Chat, "chat")                       \
    X(Msg, "msg")                         \
    X(Rename, "rename")                   \
    X(SetMode, "set_mode")                \
    X(Kick, "kick")                       \
    X(AddObject, "add_object")            \
    X(MoveObject, "move_object")          \
    X(RemoveObject, "remove_object")      \
    X(Drawline, "drawline")               \
    X(Drawtext, "drawtext")               \
    X(RemoveLines, "remove_lines")        \
    X(RemoveText, "remove_text")          \
    X(RemoveLastLine, "remove_last_line") \
    X(RemoveLastText, "remove_last_text") \
    X(RemoveAll, "remove_all")

enum class Command : uint8_t {
#define KARTOPLAN_ENUMERATOR(name, word) name,
    KARTOPLAN_COMMANDS(KARTOPLAN_ENUMERATOR)
#undef KARTOPLAN_ENUMERATOR
};

inline constexpr std::size_t kCommandCount = 32;

std::string_view CommandWord(Command command);
// Exact, byte for byte; nothing else matches.
std::optional<Command> FindCommand(std::string_view word);
const std::array<Command, kCommandCount>& AllCommands();

enum class Direction : uint8_t { ToHost, ToClient };

// What follows "command&" in one direction: `closedFields` closed fields, then either an open
// tail, or (entryFields > 0) a list of entries of entryFields closed fields each.
// numberMask bit i marks field i as a number field: of the closed fields, or of one entry.
struct PayloadShape {
    bool sent = false;  // the command travels in this direction at all
    uint8_t closedFields = 0;
    bool openTail = false;
    uint8_t entryFields = 0;
    uint32_t numberMask = 0;

    bool IsList() const { return entryFields > 0; }
    // The payload ends with its last closed field: no tail, no list.
    bool IsClosed() const { return !openTail && entryFields == 0; }
};

const PayloadShape& ShapeOf(Command command, Direction direction);

// The host's answer to a request of the join chain (get_userlist ... get_pointer).
std::optional<Command> AnswerOf(Command request);

// Field counts of the stored scene entries.
inline constexpr int kPositionEntryFields = 5;  // id, x, y, name, team
inline constexpr int kLineEntryFields = 5;      // x1, y1, x2, y2, kind
inline constexpr int kTextEntryFields = 6;      // text, x1, y1, x2, y2, kind

}  // namespace kartoplan
