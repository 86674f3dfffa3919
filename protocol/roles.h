#pragma once
// Roles as carried by the one-character prefix of a user-list entry. The minimum Role of each
// request is a column of the message catalogue.

#include <string_view>

namespace kartoplan {

enum class Role : unsigned char { None = 0, User = 1, Editor = 2, Operator = 3 };

// "@" operator, "*" editor, "+" user, no prefix none.
Role RoleOfEntry(std::string_view entry);
std::string_view NameOfEntry(std::string_view entry);
std::string_view PrefixOf(Role role);
bool IsRolePrefix(char c);

inline bool Allows(Role held, Role needed) {
    return held >= needed;
}

}  // namespace kartoplan
