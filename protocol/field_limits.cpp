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

// The host adds the id in front of the request's fields.
static_assert(std::size(kAddObject) == kPositionEntryFields - 1);
static_assert(std::size(kDrawline) == kLineEntryFields);
static_assert(std::size(kDrawtext) == kTextEntryFields);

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
        default:
            return {};
    }
}

}  // namespace kartoplan
