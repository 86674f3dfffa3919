#pragma once
// User names as the host accepts them: cleaned of everything that would forge a Role prefix,
// split a list entry or a chat line, and unique without regard to letter case. The command
// words, our own "hello" among them, count as taken, so no user-list entry can be mistaken for
// a message.

#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

inline constexpr std::string_view kUnnamedUser = "Unbenannt";

// Drops "@", "*", "+", "&", blanks and control characters. The no-break space counts as a
// blank and the soft hyphen as a control character: both would make a look-alike of a name.
std::string CleanUserName(std::string_view name);

// A name as a participant asks for it (joining or renaming), as the host takes it: cleaned,
// then cut to kMaxUserNameBytes. The "(d)" marks that make a joining name unique come on top.
std::string RequestedUserName(std::string_view requested);

// True when name equals one of the command words, letter case ignored.
bool IsReservedName(std::string_view name);

// True when one of entries, apart from the one at `except` (npos: none), holds name behind an
// optional Role prefix, letter case ignored; reserved names are always taken.
bool IsNameTaken(std::string_view name, const std::vector<std::string>& entries,
                 std::size_t except = std::string_view::npos);

// name with as many "(d)" in front as it takes to make it free among entries.
std::string UniqueUserName(std::string_view name, const std::vector<std::string>& entries);

}  // namespace kartoplan
