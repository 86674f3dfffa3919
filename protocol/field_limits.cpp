/*
 * Maps a scene request to a table with the byte limit of each of its fields, in wire order.
 * FieldLimitsOf picks the table by command and returns a view of it; the tables are constants with
 * static storage, so the view stays valid after the call. Static assertions tie the table lengths
 * to the catalogue's entry field counts, so a changed entry layout stops the build until the
 * tables follow.
 */
#include "protocol/field_limits.h"

namespace kartoplan {
namespace {

constexpr std::size_t kNumber = kMaxNumberBytes;

constexpr std::size_t kAddObject[] = {kNumber, kNumber, kMaxPositionNameBytes, kNumber};
constexpr std::size_t kMoveObject[] = {kNumber, kNumber, kNumber};
constexpr std::size_t kRemoveObject[] = {kNumber};
constexpr std::size_t kSetPointer[] = {kNumber, kNumber};
constexpr std::size_t kDrawline[] = {kNumber, kNumber, kNumber, kNumber, kNumber};
constexpr std::size_t kDrawtext[] = {
    kMaxTextMarkerBytes, kNumber, kNumber, kNumber, kNumber, kNumber};

// The edit requests: the place in the list, then the entry named there, then the new one.
constexpr std::size_t kEditLine[] = {kNumber, kNumber, kNumber, kNumber, kNumber, kNumber,
                                     kNumber, kNumber, kNumber, kNumber, kNumber};
constexpr std::size_t kLineAt[] = {kNumber, kNumber, kNumber, kNumber, kNumber, kNumber};
// One place and two entries of six fields make 1 + 2 * 6 = 13 limits, with the marker texts at
// indices 1 and 7.
constexpr std::size_t kEditText[] = {
    kNumber, kMaxTextMarkerBytes, kNumber, kNumber, kNumber, kNumber,
    kNumber, kMaxTextMarkerBytes, kNumber, kNumber, kNumber, kNumber,
    kNumber};
constexpr std::size_t kTextAt[] = {kNumber, kMaxTextMarkerBytes, kNumber, kNumber, kNumber, kNumber,
                                   kNumber};

// The host adds the id in front of the request's fields.
static_assert(std::size(kAddObject) == kPositionEntryFields - 1);
static_assert(std::size(kDrawline) == kLineEntryFields);
static_assert(std::size(kDrawtext) == kTextEntryFields);
static_assert(std::size(kEditLine) == 1 + 2 * kLineEntryFields);
static_assert(std::size(kLineAt) == 1 + kLineEntryFields);
static_assert(std::size(kEditText) == 1 + 2 * kTextEntryFields);
static_assert(std::size(kTextAt) == 1 + kTextEntryFields);

}  // namespace

std::span<const std::size_t> FieldLimitsOf(Command command) {
    switch (command) {
        case Command::AddObject:
            return kAddObject;
        case Command::MoveObject:
            return kMoveObject;
        case Command::RemoveObject:
            return kRemoveObject;
        case Command::SetPointer:
            return kSetPointer;
        case Command::Drawline:
            return kDrawline;
        case Command::Drawtext:
            return kDrawtext;
        case Command::EditLine:
            return kEditLine;
        // Both requests carry a place and one whole entry, so they share a table.
        case Command::DeleteLine:
        case Command::InsertLine:
            return kLineAt;
        case Command::EditText:
            return kEditText;
        case Command::DeleteText:
        case Command::InsertText:
            return kTextAt;
        default:
            // Empty means that no limits are listed, not that fields must be empty. A new command
            // without its own case lands here silently.
            return {};
    }
}

}  // namespace kartoplan
