#pragma once
// The catalogue of the session protocol: one row per command word with the payload shape of its
// message in each direction, the minimum Role a participant needs to send it, whether it changes
// the scene, and the host's answer when it is a request. Host, client, framing, LogTrace and the
// fuzzers read everything about a command from here.
//
// The list only grows at its end: the first kOriginalCommandCount rows are the original
// protocol, the rows after them our own extension (docs/protocol.md), which a copy that speaks
// only the original protocol never sends and must never receive.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/roles.h"

namespace kartoplan {

// Field counts of the stored scene entries.
inline constexpr int kPositionEntryFields = 5;  // id, x, y, name, team
inline constexpr int kLineEntryFields = 5;      // x1, y1, x2, y2, kind
inline constexpr int kTextEntryFields = 6;      // text, x1, y1, x2, y2, kind

// X(enumerator, word, to the host, to a client, minimum Role, scene command, answer)
// Shapes: Empty() nothing after "word&"; Closed(n, numbers) n closed fields; Tail(n) n closed
// fields, then an open tail; List(n, numbers) entries of n closed fields; NotSent() never in
// that direction. `numbers` marks number fields: Bits({...}) of the closed fields or of an entry.
// clang-format off
#define KARTOPLAN_COMMANDS(X)                                                                      \
    X(AuthBeta4, "auth_beta4", Closed(2), Empty(), None, false, none)                              \
    X(Session, "session", NotSent(), Closed(2), None, false, none)                                 \
    X(Error, "error", NotSent(), Tail(0), None, false, none)                                       \
    X(Enter, "enter", Empty(), Tail(0), None, false, none)                                         \
    X(Leave, "leave", NotSent(), Tail(0), None, false, none)                                       \
    X(GetUserlist, "get_userlist", Empty(), NotSent(), None, false, SendUserlist)                  \
    X(SendUserlist, "send_userlist", NotSent(), List(1), None, false, none)                        \
    X(GetScene, "get_scene", Empty(), NotSent(), None, false, SetScene)                            \
    X(SetScene, "set_scene", Tail(0), Tail(0), Operator, true, none)                               \
    X(GetObjectlist, "get_objectlist", Empty(), NotSent(), None, false, SendObjectlist)            \
    X(SendObjectlist, "send_objectlist", NotSent(),                                                \
      List(kPositionEntryFields, Bits({0, 1, 2})), None, false, none)                              \
    X(GetLineslist, "get_lineslist", Empty(), NotSent(), None, false, SendLineslist)               \
    X(SendLineslist, "send_lineslist", NotSent(),                                                  \
      List(kLineEntryFields, Bits({0, 1, 2, 3})), None, false, none)                               \
    X(GetTextlist, "get_textlist", Empty(), NotSent(), None, false, SendTextlist)                  \
    X(SendTextlist, "send_textlist", NotSent(),                                                    \
      List(kTextEntryFields, Bits({1, 2, 3, 4})), None, false, none)                               \
    X(GetPointer, "get_pointer", Empty(), NotSent(), None, false, SetPointer)                      \
    X(SetPointer, "set_pointer", Closed(2, Bits({0, 1})), Closed(2, Bits({0, 1})),                 \
      Editor, true, none)                                                                          \
    X(Chat, "chat", Tail(1), Closed(3), User, false, none)                                         \
    X(Msg, "msg", NotSent(), Tail(0), None, false, none)                                           \
    X(Rename, "rename", Tail(0), Closed(3), None, false, none)                                     \
    X(SetMode, "set_mode", Closed(2), Tail(0), Operator, false, none)                              \
    X(Kick, "kick", Tail(0), Closed(2), Operator, false, none)                                     \
    X(AddObject, "add_object", Closed(4, Bits({0, 1})), Closed(5, Bits({0, 1, 2})),                \
      Editor, true, none)                                                                          \
    X(MoveObject, "move_object", Closed(3, Bits({0, 1, 2})), Closed(3, Bits({0, 1, 2})),           \
      Editor, true, none)                                                                          \
    X(RemoveObject, "remove_object", Closed(1, Bits({0})), Closed(1, Bits({0})),                   \
      Editor, true, none)                                                                          \
    X(Drawline, "drawline", Closed(kLineEntryFields, Bits({0, 1, 2, 3})),                          \
      Closed(kLineEntryFields, Bits({0, 1, 2, 3})), Editor, true, none)                            \
    X(Drawtext, "drawtext", Closed(kTextEntryFields, Bits({1, 2, 3, 4})),                          \
      Closed(kTextEntryFields, Bits({1, 2, 3, 4})), Editor, true, none)                            \
    X(RemoveLines, "remove_lines", Empty(), Empty(), Editor, true, none)                           \
    X(RemoveText, "remove_text", Empty(), Empty(), Editor, true, none)                             \
    X(RemoveLastLine, "remove_last_line", Empty(), Empty(), Editor, true, none)                    \
    X(RemoveLastText, "remove_last_text", Empty(), Empty(), Editor, true, none)                    \
    X(RemoveAll, "remove_all", Empty(), Empty(), Editor, true, none)                               \
    X(Hello, "hello", Closed(1), Closed(1), None, false, Hello)                                    \
    X(GetPicture, "get_picture", Closed(1), NotSent(), None, false, SendPicture)                   \
    X(SendPicture, "send_picture", NotSent(), Closed(3), None, false, none)                        \
    X(PutPicture, "put_picture", Closed(3, Bits({2})), NotSent(), Operator, false, PictureState)   \
    X(PicturePart, "picture_part", Closed(2), NotSent(), Operator, false, PictureState)            \
    X(PictureState, "picture_state", NotSent(), Closed(3), None, false, none)                      \
    X(EditLine, "edit_line", Closed(11, Bits({0, 1, 2, 3, 4, 6, 7, 8, 9})),                        \
      Closed(6, Bits({0, 1, 2, 3, 4})), Editor, true, none)                                        \
    X(DeleteLine, "delete_line", Closed(6, Bits({0, 1, 2, 3, 4})), Closed(1, Bits({0})),           \
      Editor, true, none)                                                                          \
    X(InsertLine, "insert_line", Closed(6, Bits({0, 1, 2, 3, 4})),                                 \
      Closed(6, Bits({0, 1, 2, 3, 4})), Editor, true, none)                                        \
    X(EditText, "edit_text", Closed(13, Bits({0, 2, 3, 4, 5, 8, 9, 10, 11})),                      \
      Closed(7, Bits({0, 2, 3, 4, 5})), Editor, true, none)                                        \
    X(DeleteText, "delete_text", Closed(7, Bits({0, 2, 3, 4, 5})), Closed(1, Bits({0})),           \
      Editor, true, none)                                                                          \
    X(InsertText, "insert_text", Closed(7, Bits({0, 2, 3, 4, 5})),                                 \
      Closed(7, Bits({0, 2, 3, 4, 5})), Editor, true, none)
// clang-format on

enum class Command : uint8_t {
#define KARTOPLAN_ENUMERATOR(name, ...) name,
    KARTOPLAN_COMMANDS(KARTOPLAN_ENUMERATOR)
#undef KARTOPLAN_ENUMERATOR
};

inline constexpr std::size_t kCommandCount = 44;
inline constexpr std::size_t kOriginalCommandCount = 32;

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
    bool IsNumber(std::size_t field) const { return (numberMask >> field & 1u) != 0; }
};

const PayloadShape& ShapeOf(Command command, Direction direction);

// The least Role whose holder the host lets send the request.
Role MinimumRole(Command request);
// Whether the host stores what the message says in the scene and relays it.
bool IsSceneCommand(Command command);
// The host's answer to a request (get_userlist ... get_pointer, and the greeting hello).
std::optional<Command> AnswerOf(Command request);
// A command of our own extension, past the original protocol's rows.
bool IsExtension(Command command);
// The requests and relays of the feature "edit" (edit_line ... insert_text): one line or text
// marker changed, deleted or put in by its place in its list.
bool IsEditCommand(Command command);

}  // namespace kartoplan
