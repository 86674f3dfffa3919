#pragma once
// The catalogue of the session protocol: one row per command word with the payload shape of its
// message in each direction, the minimum Role a participant needs to send it, whether it changes
// the scene, the host's answer when it is a request, the client's request that follows it, and
// what it does when it is an edit. Host, client, framing, LogTrace and the fuzzers read
// everything about a command from here; both sides' dispatch tables are made from it
// (protocol/command_handlers.h).
//
// The list only grows at its end: the first kOriginalCommandCount rows are the original
// protocol, the rows after them our own extension (docs/protocol.md), which a copy that speaks
// only the original protocol never sends and must never receive.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "protocol/roles.h"

namespace kartoplan {

// Field counts of the stored scene entries.
inline constexpr int kPositionEntryFields = 5;  // id, x, y, name, team
inline constexpr int kLineEntryFields = 5;      // x1, y1, x2, y2, kind
inline constexpr int kTextEntryFields = 6;      // text, x1, y1, x2, y2, kind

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

    constexpr bool IsList() const { return entryFields > 0; }
    // The payload ends with its last closed field: no tail, no list.
    constexpr bool IsClosed() const { return !openTail && entryFields == 0; }
    constexpr bool IsNumber(std::size_t field) const { return (numberMask >> field & 1u) != 0; }
};

// What an edit command (edit_line ... insert_text) does: one line or text marker changed,
// deleted or put in by its place in its list.
enum class EditKind : uint8_t { Replace, Remove, Insert };
struct EditForm {
    bool lines = true;  // of the lines, else of the text markers
    EditKind kind = EditKind::Replace;

    // Names the entry it expects at its place.
    constexpr bool Expects() const { return kind != EditKind::Insert; }
    // Carries a new entry.
    constexpr bool Brings() const { return kind != EditKind::Remove; }
};

// One row of a catalogue, for its own enumeration of commands.
template <typename CommandType>
struct CatalogueRow {
    using Command = CommandType;
    std::string_view word;
    PayloadShape toHost;
    PayloadShape toClient;
    Role minimumRole;
    bool scene;
    std::optional<CommandType> answer;
    std::optional<CommandType> followUp;
    std::optional<EditForm> edit;

    constexpr const PayloadShape& Shape(Direction direction) const {
        return direction == Direction::ToHost ? toHost : toClient;
    }
};

// The words the columns are written in.
namespace catalogue {

constexpr uint32_t Bits(std::initializer_list<int> fields) {
    uint32_t mask = 0;
    for (int f : fields)
        mask |= 1u << f;
    return mask;
}
constexpr PayloadShape Empty() {
    return {true, 0, false, 0, 0};
}
constexpr PayloadShape Closed(uint8_t n, uint32_t numbers = 0) {
    return {true, n, false, 0, numbers};
}
constexpr PayloadShape Tail(uint8_t closedBefore) {
    return {true, closedBefore, true, 0, 0};
}
constexpr PayloadShape List(uint8_t entryFields, uint32_t numbers = 0) {
    return {true, 0, false, entryFields, numbers};
}
constexpr PayloadShape NotSent() {
    return {};
}
// The answer and follow-up columns name a command or `none`.
inline constexpr std::nullopt_t none = std::nullopt;
inline constexpr bool Line = true;
inline constexpr bool Text = false;
using enum EditKind;
constexpr std::optional<EditForm> Edit(bool lines, EditKind kind) {
    return EditForm{lines, kind};
}
constexpr std::optional<EditForm> NoEdit() {
    return std::nullopt;
}

}  // namespace catalogue

// X(enumerator, word, to the host, to a client, minimum Role, scene command, answer, follow-up,
//   edit)
// Shapes: Empty() nothing after "word&"; Closed(n, numbers) n closed fields; Tail(n) n closed
// fields, then an open tail; List(n, numbers) entries of n closed fields; NotSent() never in
// that direction. `numbers` marks number fields: Bits({...}) of the closed fields or of an entry.
// The answer is the host's to the request; the follow-up the client's request after the
// message, in the join chain and in a refresh. Edit(Line or Text, Replace, Remove or Insert).
// clang-format off
#define KARTOPLAN_COMMANDS(X)                                                                      \
    X(AuthBeta4, "auth_beta4", Closed(2), Empty(), None, false, none, none, NoEdit())              \
    X(Session, "session", NotSent(), Closed(2), None, false, none, none, NoEdit())                 \
    X(Error, "error", NotSent(), Tail(0), None, false, none, none, NoEdit())                       \
    X(Enter, "enter", Empty(), Tail(0), None, false, none, GetUserlist, NoEdit())                  \
    X(Leave, "leave", NotSent(), Tail(0), None, false, none, GetUserlist, NoEdit())                \
    X(GetUserlist, "get_userlist", Empty(), NotSent(), None, false, SendUserlist, none, NoEdit())  \
    X(SendUserlist, "send_userlist", NotSent(), List(1), None, false, none, GetScene, NoEdit())    \
    X(GetScene, "get_scene", Empty(), NotSent(), None, false, SetScene, none, NoEdit())            \
    X(SetScene, "set_scene", Tail(0), Tail(0), Operator, true, none, GetObjectlist, NoEdit())      \
    X(GetObjectlist, "get_objectlist", Empty(), NotSent(), None, false, SendObjectlist, none,      \
      NoEdit())                                                                                    \
    X(SendObjectlist, "send_objectlist", NotSent(),                                                \
      List(kPositionEntryFields, Bits({0, 1, 2})), None, false, none, GetLineslist, NoEdit())      \
    X(GetLineslist, "get_lineslist", Empty(), NotSent(), None, false, SendLineslist, none,         \
      NoEdit())                                                                                    \
    X(SendLineslist, "send_lineslist", NotSent(),                                                  \
      List(kLineEntryFields, Bits({0, 1, 2, 3})), None, false, none, GetTextlist, NoEdit())        \
    X(GetTextlist, "get_textlist", Empty(), NotSent(), None, false, SendTextlist, none, NoEdit())  \
    X(SendTextlist, "send_textlist", NotSent(),                                                    \
      List(kTextEntryFields, Bits({1, 2, 3, 4})), None, false, none, GetPointer, NoEdit())         \
    X(GetPointer, "get_pointer", Empty(), NotSent(), None, false, SetPointer, none, NoEdit())      \
    X(SetPointer, "set_pointer", Closed(2, Bits({0, 1})), Closed(2, Bits({0, 1})),                 \
      Editor, true, none, none, NoEdit())                                                          \
    X(Chat, "chat", Tail(1), Closed(3), User, false, none, none, NoEdit())                         \
    X(Msg, "msg", NotSent(), Tail(0), None, false, none, none, NoEdit())                           \
    X(Rename, "rename", Tail(0), Closed(3), None, false, none, GetUserlist, NoEdit())              \
    X(SetMode, "set_mode", Closed(2), Tail(0), Operator, false, none, GetUserlist, NoEdit())       \
    X(Kick, "kick", Tail(0), Closed(2), Operator, false, none, none, NoEdit())                     \
    X(AddObject, "add_object", Closed(4, Bits({0, 1})), Closed(5, Bits({0, 1, 2})),                \
      Editor, true, none, none, NoEdit())                                                          \
    X(MoveObject, "move_object", Closed(3, Bits({0, 1, 2})), Closed(3, Bits({0, 1, 2})),           \
      Editor, true, none, none, NoEdit())                                                          \
    X(RemoveObject, "remove_object", Closed(1, Bits({0})), Closed(1, Bits({0})),                   \
      Editor, true, none, none, NoEdit())                                                          \
    X(Drawline, "drawline", Closed(kLineEntryFields, Bits({0, 1, 2, 3})),                          \
      Closed(kLineEntryFields, Bits({0, 1, 2, 3})), Editor, true, none, none, NoEdit())            \
    X(Drawtext, "drawtext", Closed(kTextEntryFields, Bits({1, 2, 3, 4})),                          \
      Closed(kTextEntryFields, Bits({1, 2, 3, 4})), Editor, true, none, none, NoEdit())            \
    X(RemoveLines, "remove_lines", Empty(), Empty(), Editor, true, none, none, NoEdit())           \
    X(RemoveText, "remove_text", Empty(), Empty(), Editor, true, none, none, NoEdit())             \
    X(RemoveLastLine, "remove_last_line", Empty(), Empty(), Editor, true, none, none, NoEdit())    \
    X(RemoveLastText, "remove_last_text", Empty(), Empty(), Editor, true, none, none, NoEdit())    \
    X(RemoveAll, "remove_all", Empty(), Empty(), Editor, true, none, none, NoEdit())               \
    X(Hello, "hello", Closed(1), Closed(1), None, false, Hello, none, NoEdit())                    \
    X(GetPicture, "get_picture", Closed(1), NotSent(), None, false, SendPicture, none, NoEdit())   \
    X(SendPicture, "send_picture", NotSent(), Closed(3), None, false, none, none, NoEdit())        \
    X(PutPicture, "put_picture", Closed(3, Bits({2})), NotSent(), Operator, false, PictureState,   \
      none, NoEdit())                                                                              \
    X(PicturePart, "picture_part", Closed(2), NotSent(), Operator, false, PictureState, none,      \
      NoEdit())                                                                                    \
    X(PictureState, "picture_state", NotSent(), Closed(3), None, false, none, none, NoEdit())      \
    X(EditLine, "edit_line", Closed(11, Bits({0, 1, 2, 3, 4, 6, 7, 8, 9})),                        \
      Closed(6, Bits({0, 1, 2, 3, 4})), Editor, true, none, none, Edit(Line, Replace))             \
    X(DeleteLine, "delete_line", Closed(6, Bits({0, 1, 2, 3, 4})), Closed(1, Bits({0})),           \
      Editor, true, none, none, Edit(Line, Remove))                                                \
    X(InsertLine, "insert_line", Closed(6, Bits({0, 1, 2, 3, 4})),                                 \
      Closed(6, Bits({0, 1, 2, 3, 4})), Editor, true, none, none, Edit(Line, Insert))              \
    X(EditText, "edit_text", Closed(13, Bits({0, 2, 3, 4, 5, 8, 9, 10, 11})),                      \
      Closed(7, Bits({0, 2, 3, 4, 5})), Editor, true, none, none, Edit(Text, Replace))             \
    X(DeleteText, "delete_text", Closed(7, Bits({0, 2, 3, 4, 5})), Closed(1, Bits({0})),           \
      Editor, true, none, none, Edit(Text, Remove))                                                \
    X(InsertText, "insert_text", Closed(7, Bits({0, 2, 3, 4, 5})),                                 \
      Closed(7, Bits({0, 2, 3, 4, 5})), Editor, true, none, none, Edit(Text, Insert))
// clang-format on

#define KARTOPLAN_COMMAND_ENUMERATOR(name, ...) name,

enum class Command : uint8_t { KARTOPLAN_COMMANDS(KARTOPLAN_COMMAND_ENUMERATOR) };

// One row of the list as a CatalogueRow<CommandType>, its command columns naming enumerators of
// CommandType; the columns' words come from namespace catalogue (kCommandRows shows how).
#define KARTOPLAN_CATALOGUE_ROW(CommandType, name, word, toHost, toClient, role, scene, answer, \
                                followUp, edit)                                                 \
    CatalogueRow<CommandType>{word,                                                             \
                              toHost,                                                           \
                              toClient,                                                         \
                              Role::role,                                                       \
                              scene,                                                            \
                              [] {                                                              \
                                  using enum CommandType;                                       \
                                  return std::optional<CommandType>(answer);                    \
                              }(),                                                              \
                              [] {                                                              \
                                  using enum CommandType;                                       \
                                  return std::optional<CommandType>(followUp);                  \
                              }(),                                                              \
                              edit},
#define KARTOPLAN_COMMAND_ROW(...) KARTOPLAN_CATALOGUE_ROW(Command, __VA_ARGS__)

inline constexpr auto kCommandRows = [] {
    using namespace catalogue;
    return std::array{KARTOPLAN_COMMANDS(KARTOPLAN_COMMAND_ROW)};
}();

inline constexpr std::size_t kCommandCount = kCommandRows.size();
inline constexpr std::size_t kOriginalCommandCount = 32;
static_assert(kCommandCount == 44);

constexpr const CatalogueRow<Command>& RowOf(Command command) {
    return kCommandRows[static_cast<std::size_t>(command)];
}

std::string_view CommandWord(Command command);
// Exact, byte for byte; nothing else matches.
std::optional<Command> FindCommand(std::string_view word);
const std::array<Command, kCommandCount>& AllCommands();

constexpr const PayloadShape& ShapeOf(Command command, Direction direction) {
    return RowOf(command).Shape(direction);
}
// What follows "word&" in a message that begins with the command's word and "&", as the
// framing delivers it.
constexpr std::string_view PayloadOf(Command command, std::string_view message) {
    const std::size_t start = RowOf(command).word.size() + 1;
    return start < message.size() ? message.substr(start) : std::string_view();
}
// The least Role whose holder the host lets send the request.
constexpr Role MinimumRole(Command request) {
    return RowOf(request).minimumRole;
}
// Whether the host stores what the message says in the scene and relays it.
constexpr bool IsSceneCommand(Command command) {
    return RowOf(command).scene;
}
// The host's answer to a request (get_userlist ... get_pointer, and the greeting hello).
constexpr std::optional<Command> AnswerOf(Command request) {
    return RowOf(request).answer;
}
// The request a client sends after the message of the host, in the join chain and in a refresh.
constexpr std::optional<Command> FollowUpOf(Command message) {
    return RowOf(message).followUp;
}
// A command of our own extension, past the original protocol's rows.
constexpr bool IsExtension(Command command) {
    return static_cast<std::size_t>(command) >= kOriginalCommandCount;
}
// The requests and relays of the feature "edit" (edit_line ... insert_text): what they do.
constexpr std::optional<EditForm> EditFormOf(Command command) {
    return RowOf(command).edit;
}
constexpr bool IsEditCommand(Command command) {
    return EditFormOf(command).has_value();
}

}  // namespace kartoplan
