/*
 * Turns a requested user name into one that can be used in a session. Names are Windows-1252 bytes
 * and are compared without regard to case, both with the existing entries and with the command
 * words, which are reserved. RequestedUserName cleans and shortens, IsNameTaken tests, and
 * UniqueUserName puts "(d)" marks in front until the name is free.
 */
#include "session/user_names.h"

#include <algorithm>

#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "protocol/roles.h"
#include "protocol/windows1252.h"

namespace kartoplan {
namespace {

constexpr std::string_view kDuplicateMark = "(d)";
constexpr unsigned char kNoBreakSpace = 0xA0;
constexpr unsigned char kSoftHyphen = 0xAD;

bool IsBlank(unsigned char byte) {
    return byte == ' ' || byte == kNoBreakSpace;
}

// How many "(d)" stand in front of name in candidate, or -1 when candidate is not name
// behind a run of marks.
long MarksBefore(std::string_view candidate, std::string_view name) {
    if (candidate.size() < name.size())
        return -1;
    // For "(d)(d)Max" and "Max" this is 9 - 3 = 6 bytes, hence two marks. "XMax" leaves 1 byte,
    // which is no multiple of 3, and gives -1.
    const std::size_t markBytes = candidate.size() - name.size();
    if (markBytes % kDuplicateMark.size() != 0)
        return -1;
    if (!EqualsIgnoreCase(candidate.substr(markBytes), name))
        return -1;
    for (std::size_t at = 0; at < markBytes; at += kDuplicateMark.size()) {
        if (!EqualsIgnoreCase(candidate.substr(at, kDuplicateMark.size()), kDuplicateMark)) {
            return -1;
        }
    }
    return static_cast<long>(markBytes / kDuplicateMark.size());
}

}  // namespace

std::string CleanUserName(std::string_view name) {
    std::string clean;
    clean.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, 0xA0 would be negative and never equal the constants, so the
        // comparisons use the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        if (IsRolePrefix(c) || c == '&' || IsBlank(byte) || IsControlByte(byte) ||
            byte == kSoftHyphen) {
            continue;
        }
        clean.push_back(c);
    }
    return clean;
}

std::string RequestedUserName(std::string_view requested) {
    std::string name = CleanUserName(requested);
    // The cut comes after the cleaning, so dropped characters do not use up the length. The
    // minimum keeps resize from padding a short name with zero bytes. The result can be empty.
    name.resize(std::min(name.size(), kMaxUserNameBytes));
    return name;
}

bool IsReservedName(std::string_view name) {
    for (const Command command : AllCommands()) {
        if (EqualsIgnoreCase(name, CommandWord(command)))
            return true;
    }
    return false;
}

bool IsNameTaken(std::string_view name, const std::vector<std::string>& entries,
                 std::size_t except) {
    if (IsReservedName(name))
        return true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // except is the index of an entry to ignore, such as one being renamed; an index past the
        // end ignores none. Reserved names are refused regardless of it.
        if (i != except && EqualsIgnoreCase(NameOfEntry(entries[i]), name))
            return true;
    }
    return false;
}

std::string UniqueUserName(std::string_view name, const std::vector<std::string>& entries) {
    // One pass marks which mark counts are taken; the answer is the smallest free one. A
    // repeated "is it taken? add a mark" would compare every entry once per mark.
    std::vector<bool> taken(entries.size() + 2, false);
    auto mark = [&](std::string_view candidate) {
        const long marks = MarksBefore(candidate, name);
        // Counts beyond the vector can be ignored, because a smaller free one exists.
        if (marks >= 0 && static_cast<std::size_t>(marks) < taken.size()) {
            taken[static_cast<std::size_t>(marks)] = true;
        }
    };
    for (const auto& entry : entries)
        mark(NameOfEntry(entry));
    for (const Command command : AllCommands())
        mark(CommandWord(command));

    std::size_t marks = 0;
    // This loop has no bounds check and relies on a free slot. Each entry takes at most one count,
    // so with the command words taking at most one more, one of the size + 2 slots stays free.
    // With "Max" and "(d)Max" present, 0 and 1 are taken and the result is "(d)(d)Max".
    while (taken[marks])
        ++marks;
    std::string unique;
    unique.reserve(marks * kDuplicateMark.size() + name.size());
    for (std::size_t i = 0; i < marks; ++i)
        unique.append(kDuplicateMark);
    unique.append(name);
    return unique;
}

}  // namespace kartoplan
