#pragma once
// The catalogue of the session protocol: one row per command word with the payload shape of its
// message in each direction, the minimum Role a participant needs to send it, what it does to
// the scene, the host's answer when it is a request, the client's request that follows it, what
// it does when it is an edit and how long each field of its request may be. Host, client,
// framing, LogTrace and the fuzzers read everything about a command from here; both sides'
// dispatch tables are made from it (protocol/command_handlers.h).
//
// The list only grows at its end: the first kOriginalCommandCount rows are the original
// protocol, the rows after them our own extension (docs/protocol.md), which a copy that speaks
// only the original protocol never sends and must never receive.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "protocol/field_limits.h"
#include "protocol/roles.h"

namespace kartoplan {

// Field counts of the stored scene entries.
inline constexpr int kPositionEntryFields = 5;  // id, x, y, name, team
inline constexpr int kLineEntryFields = 5;      // x1, y1, x2, y2, kind
inline constexpr int kTextEntryFields = 6;      // text, x1, y1, x2, y2, kind
// An entry of a round's snapshot (phase_round): the phase, what the entry is, six fields.
inline constexpr int kPhaseEntryFields = 8;
// phase_order's field: the places of every phase, "0,2,1", at most kMaxRoundPhases of them.
inline constexpr std::size_t kPhaseOrderBytes = 3 * kMaxRoundPhases;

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

// What a command does to the scene.
enum class SceneEffect : uint8_t {
    None,     // not a scene command
    Pointer,  // moves the pointer, which is no part of a scenario: it stays when the next comes
    Board,    // adds, moves, changes or removes what is on the board
    Clears,   // empties the board
    Loads,    // loads a scenario: its picture and a board of its own
};

// The length limit of each closed field of a request to the host, in field order; none for a
// request whose fields the host does not cut.
struct FieldLimits {
    static constexpr std::size_t kMostFields = 1 + 2 * kTextEntryFields;  // edit_text's
    std::size_t count = 0;
    std::array<std::size_t, kMostFields> bytes{};

    constexpr std::span<const std::size_t> Fields() const { return {bytes.data(), count}; }
};

// One row of a catalogue, for its own enumeration of commands.
template <typename CommandType>
struct CatalogueRow {
    using Command = CommandType;
    std::string_view word;
    PayloadShape toHost;
    PayloadShape toClient;
    Role minimumRole;
    SceneEffect scene;
    std::optional<CommandType> answer;
    std::optional<CommandType> followUp;
    std::optional<EditForm> edit;
    FieldLimits limits;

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
inline constexpr SceneEffect NoScene = SceneEffect::None;
inline constexpr SceneEffect Pointer = SceneEffect::Pointer;
inline constexpr SceneEffect Board = SceneEffect::Board;
inline constexpr SceneEffect ClearsBoard = SceneEffect::Clears;
inline constexpr SceneEffect LoadsBoard = SceneEffect::Loads;
inline constexpr std::size_t Number = kMaxNumberBytes;
constexpr FieldLimits Limits(std::initializer_list<std::size_t> bytes) {
    FieldLimits limits;
    for (std::size_t b : bytes)
        limits.bytes.at(limits.count++) = b;
    return limits;
}
// The parts' fields one after the other.
constexpr FieldLimits Joined(std::initializer_list<FieldLimits> parts) {
    FieldLimits limits;
    for (const FieldLimits& part : parts)
        for (std::size_t b : part.Fields())
            limits.bytes.at(limits.count++) = b;
    return limits;
}
constexpr FieldLimits NoLimits() {
    return {};
}
// The place in a list that the edit requests begin with, and the entries they name and bring.
inline constexpr FieldLimits kPlaceLimit = Limits({Number});
inline constexpr FieldLimits kLineLimits = Limits({Number, Number, Number, Number, Number});
inline constexpr FieldLimits kTextLimits =
    Limits({kMaxTextMarkerBytes, Number, Number, Number, Number, Number});

}  // namespace catalogue

// X(enumerator, word, to the host, to a client, minimum Role, scene effect, answer, follow-up,
//   edit, field limits)
// Shapes: Empty() nothing after "word&"; Closed(n, numbers) n closed fields; Tail(n) n closed
// fields, then an open tail; List(n, numbers) entries of n closed fields; NotSent() never in
// that direction. `numbers` marks number fields: Bits({...}) of the closed fields or of an entry.
// The answer is the host's to the request; the follow-up the client's request after the
// message, in the join chain and in a refresh. Edit(Line or Text, Replace, Remove or Insert).
// Scene effect: NoScene, Pointer, Board (changes entries of the board), ClearsBoard or LoadsBoard.
// Field limits: Limits({bytes of each closed field to the host}), Joined({parts}) or NoLimits().
// clang-format off
#define KARTOPLAN_COMMANDS(X)                                                                      \
    X(AuthBeta4, "auth_beta4", Closed(2), Empty(), None, NoScene, none, none, NoEdit(),            \
      NoLimits())                                                                                  \
    X(Session, "session", NotSent(), Closed(2), None, NoScene, none, none, NoEdit(), NoLimits())   \
    X(Error, "error", NotSent(), Tail(0), None, NoScene, none, none, NoEdit(), NoLimits())         \
    X(Enter, "enter", Empty(), Tail(0), None, NoScene, none, GetUserlist, NoEdit(), NoLimits())    \
    X(Leave, "leave", NotSent(), Tail(0), None, NoScene, none, GetUserlist, NoEdit(), NoLimits())  \
    X(GetUserlist, "get_userlist", Empty(), NotSent(), None, NoScene, SendUserlist, none,          \
      NoEdit(), NoLimits())                                                                        \
    X(SendUserlist, "send_userlist", NotSent(), List(1), None, NoScene, none, GetScene, NoEdit(),  \
      NoLimits())                                                                                  \
    X(GetScene, "get_scene", Empty(), NotSent(), None, NoScene, SetScene, none, NoEdit(),          \
      NoLimits())                                                                                  \
    X(SetScene, "set_scene", Tail(0), Tail(0), Operator, LoadsBoard, none, GetObjectlist,          \
      NoEdit(), NoLimits())                                                                        \
    X(GetObjectlist, "get_objectlist", Empty(), NotSent(), None, NoScene, SendObjectlist, none,    \
      NoEdit(), NoLimits())                                                                        \
    X(SendObjectlist, "send_objectlist", NotSent(), List(kPositionEntryFields, Bits({0, 1, 2})),   \
      None, NoScene, none, GetLineslist, NoEdit(), NoLimits())                                     \
    X(GetLineslist, "get_lineslist", Empty(), NotSent(), None, NoScene, SendLineslist, none,       \
      NoEdit(), NoLimits())                                                                        \
    X(SendLineslist, "send_lineslist", NotSent(), List(kLineEntryFields, Bits({0, 1, 2, 3})),      \
      None, NoScene, none, GetTextlist, NoEdit(), NoLimits())                                      \
    X(GetTextlist, "get_textlist", Empty(), NotSent(), None, NoScene, SendTextlist, none,          \
      NoEdit(), NoLimits())                                                                        \
    X(SendTextlist, "send_textlist", NotSent(), List(kTextEntryFields, Bits({1, 2, 3, 4})), None,  \
      NoScene, none, GetPointer, NoEdit(), NoLimits())                                             \
    X(GetPointer, "get_pointer", Empty(), NotSent(), None, NoScene, SetPointer, none, NoEdit(),    \
      NoLimits())                                                                                  \
    X(SetPointer, "set_pointer", Closed(2, Bits({0, 1})), Closed(2, Bits({0, 1})), Editor,         \
      Pointer, none, none, NoEdit(), Limits({Number, Number}))                                     \
    X(Chat, "chat", Tail(1), Closed(3), User, NoScene, none, none, NoEdit(), NoLimits())           \
    X(Msg, "msg", NotSent(), Tail(0), None, NoScene, none, none, NoEdit(), NoLimits())             \
    X(Rename, "rename", Tail(0), Closed(3), None, NoScene, none, GetUserlist, NoEdit(),            \
      NoLimits())                                                                                  \
    X(SetMode, "set_mode", Closed(2), Tail(0), Operator, NoScene, none, GetUserlist, NoEdit(),     \
      NoLimits())                                                                                  \
    X(Kick, "kick", Tail(0), Closed(2), Operator, NoScene, none, none, NoEdit(), NoLimits())       \
    X(AddObject, "add_object", Closed(4, Bits({0, 1})), Closed(5, Bits({0, 1, 2})), Editor,        \
      Board, none, none, NoEdit(), Limits({Number, Number, kMaxPositionNameBytes, Number}))        \
    X(MoveObject, "move_object", Closed(3, Bits({0, 1, 2})), Closed(3, Bits({0, 1, 2})), Editor,   \
      Board, none, none, NoEdit(), Limits({Number, Number, Number}))                               \
    X(RemoveObject, "remove_object", Closed(1, Bits({0})), Closed(1, Bits({0})), Editor, Board,    \
      none, none, NoEdit(), Limits({Number}))                                                      \
    X(Drawline, "drawline", Closed(kLineEntryFields, Bits({0, 1, 2, 3})),                          \
      Closed(kLineEntryFields, Bits({0, 1, 2, 3})), Editor, Board, none, none, NoEdit(),           \
      kLineLimits)                                                                                 \
    X(Drawtext, "drawtext", Closed(kTextEntryFields, Bits({1, 2, 3, 4})),                          \
      Closed(kTextEntryFields, Bits({1, 2, 3, 4})), Editor, Board, none, none, NoEdit(),           \
      kTextLimits)                                                                                 \
    X(RemoveLines, "remove_lines", Empty(), Empty(), Editor, Board, none, none, NoEdit(),          \
      NoLimits())                                                                                  \
    X(RemoveText, "remove_text", Empty(), Empty(), Editor, Board, none, none, NoEdit(),            \
      NoLimits())                                                                                  \
    X(RemoveLastLine, "remove_last_line", Empty(), Empty(), Editor, Board, none, none, NoEdit(),   \
      NoLimits())                                                                                  \
    X(RemoveLastText, "remove_last_text", Empty(), Empty(), Editor, Board, none, none, NoEdit(),   \
      NoLimits())                                                                                  \
    X(RemoveAll, "remove_all", Empty(), Empty(), Editor, ClearsBoard, none, none, NoEdit(),        \
      NoLimits())                                                                                  \
    X(Hello, "hello", Closed(1), Closed(1), None, NoScene, Hello, none, NoEdit(), NoLimits())      \
    X(GetPicture, "get_picture", Closed(1), NotSent(), None, NoScene, SendPicture, none,           \
      NoEdit(), NoLimits())                                                                        \
    X(SendPicture, "send_picture", NotSent(), Closed(3), None, NoScene, none, none, NoEdit(),      \
      NoLimits())                                                                                  \
    X(PutPicture, "put_picture", Closed(3, Bits({2})), NotSent(), Operator, NoScene,               \
      PictureState, none, NoEdit(), NoLimits())                                                    \
    X(PicturePart, "picture_part", Closed(2), NotSent(), Operator, NoScene, PictureState, none,    \
      NoEdit(), NoLimits())                                                                        \
    X(PictureState, "picture_state", NotSent(), Closed(3), None, NoScene, none, none, NoEdit(),    \
      NoLimits())                                                                                  \
    X(EditLine, "edit_line", Closed(11, Bits({0, 1, 2, 3, 4, 6, 7, 8, 9})),                        \
      Closed(6, Bits({0, 1, 2, 3, 4})), Editor, Board, none, none, Edit(Line, Replace),            \
      Joined({kPlaceLimit, kLineLimits, kLineLimits}))                                             \
    X(DeleteLine, "delete_line", Closed(6, Bits({0, 1, 2, 3, 4})), Closed(1, Bits({0})),           \
      Editor, Board, none, none, Edit(Line, Remove), Joined({kPlaceLimit, kLineLimits}))           \
    X(InsertLine, "insert_line", Closed(6, Bits({0, 1, 2, 3, 4})),                                 \
      Closed(6, Bits({0, 1, 2, 3, 4})), Editor, Board, none, none, Edit(Line, Insert),             \
      Joined({kPlaceLimit, kLineLimits}))                                                          \
    X(EditText, "edit_text", Closed(13, Bits({0, 2, 3, 4, 5, 8, 9, 10, 11})),                      \
      Closed(7, Bits({0, 2, 3, 4, 5})), Editor, Board, none, none, Edit(Text, Replace),            \
      Joined({kPlaceLimit, kTextLimits, kTextLimits}))                                             \
    X(DeleteText, "delete_text", Closed(7, Bits({0, 2, 3, 4, 5})), Closed(1, Bits({0})),           \
      Editor, Board, none, none, Edit(Text, Remove), Joined({kPlaceLimit, kTextLimits}))           \
    X(InsertText, "insert_text", Closed(7, Bits({0, 2, 3, 4, 5})),                                 \
      Closed(7, Bits({0, 2, 3, 4, 5})), Editor, Board, none, none, Edit(Text, Insert),             \
      Joined({kPlaceLimit, kTextLimits}))                                                          \
    X(PhaseRound, "phase_round", NotSent(), List(kPhaseEntryFields, Bits({0})), None, NoScene,     \
      none, none, NoEdit(), NoLimits())                                                            \
    X(PhaseShow, "phase_show", Closed(1, Bits({0})), Closed(1, Bits({0})), Operator, NoScene,      \
      none, none, NoEdit(), Limits({Number}))                                                      \
    X(PhaseAdd, "phase_add", Empty(), Empty(), Editor, NoScene, none, none, NoEdit(), NoLimits())  \
    X(PhaseDelete, "phase_delete", Closed(1, Bits({0})), Closed(1, Bits({0})), Editor, NoScene,    \
      none, none, NoEdit(), Limits({Number}))                                                      \
    X(PhaseOrder, "phase_order", Closed(1), Closed(1), Editor, NoScene, none, none, NoEdit(),      \
      Limits({kPhaseOrderBytes}))                                                                  \
    X(PhaseName, "phase_name", Closed(2, Bits({0})), Closed(2, Bits({0})), Editor, NoScene, none,  \
      none, NoEdit(), Limits({Number, kMaxPhaseNameBytes}))                                        \
    X(PhaseTime, "phase_time", Closed(2, Bits({0})), Closed(2, Bits({0})), Editor, NoScene, none,  \
      none, NoEdit(), Limits({Number, Number}))                                                    \
    X(PhaseNote, "phase_note", Closed(2, Bits({0})), Closed(2, Bits({0})), Editor, NoScene, none,  \
      none, NoEdit(), Limits({Number, kMaxPhaseNoteFieldBytes}))                                   \
    X(GetFacts, "get_facts", Closed(2), NotSent(), None, NoScene, SendFacts, none, NoEdit(),       \
      NoLimits())                                                                                  \
    X(SendFacts, "send_facts", NotSent(), Closed(3), None, NoScene, none, none, NoEdit(),          \
      NoLimits())                                                                                  \
    X(PutFacts, "put_facts", Closed(3), NotSent(), Operator, NoScene, FactsState, none, NoEdit(),  \
      NoLimits())                                                                                  \
    X(FactsState, "facts_state", NotSent(), Closed(3), None, NoScene, none, none, NoEdit(),        \
      NoLimits())
// clang-format on

#define KARTOPLAN_COMMAND_ENUMERATOR(name, ...) name,

enum class Command : uint8_t { KARTOPLAN_COMMANDS(KARTOPLAN_COMMAND_ENUMERATOR) };

// One row of the list as a CatalogueRow<CommandType>, its command columns naming enumerators of
// CommandType; the columns' words come from namespace catalogue (kCommandRows shows how).
#define KARTOPLAN_CATALOGUE_ROW(CommandType, name, word, toHost, toClient, role, scene, answer, \
                                followUp, edit, limits)                                         \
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
                              edit,                                                             \
                              limits},
#define KARTOPLAN_COMMAND_ROW(...) KARTOPLAN_CATALOGUE_ROW(Command, __VA_ARGS__)

inline constexpr auto kCommandRows = [] {
    using namespace catalogue;
    return std::array{KARTOPLAN_COMMANDS(KARTOPLAN_COMMAND_ROW)};
}();

inline constexpr std::size_t kCommandCount = kCommandRows.size();
inline constexpr std::size_t kOriginalCommandCount = 32;
static_assert(kCommandCount == 56);
static_assert(
    [] {
        for (const auto& row : kCommandRows)
            if (row.limits.count != 0 &&
                !(row.toHost.IsClosed() && row.limits.count == row.toHost.closedFields))
                return false;
        return true;
    }(),
    "a row's field limits name each closed field of its request to the host");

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
    return RowOf(command).scene != SceneEffect::None;
}
// Changes the board a scenario brings: entries of it, or all of them at once.
constexpr bool ChangesBoard(Command command) {
    const SceneEffect effect = RowOf(command).scene;
    return effect == SceneEffect::Board || effect == SceneEffect::Clears;
}
// Ends the board earlier changes were made on: empties it or loads the next scenario's.
constexpr bool EndsBoard(Command command) {
    const SceneEffect effect = RowOf(command).scene;
    return effect == SceneEffect::Clears || effect == SceneEffect::Loads;
}
// The length limit of each closed field a request to the host carries, in field order; empty
// for a command whose fields the host does not cut.
constexpr std::span<const std::size_t> FieldLimitsOf(Command command) {
    return RowOf(command).limits.Fields();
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
// The requests and relays of the feature "phases" (phase_round ... phase_note).
constexpr bool IsPhaseCommand(Command command) {
    return command >= Command::PhaseRound && command <= Command::PhaseNote;
}

}  // namespace kartoplan
