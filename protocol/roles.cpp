/*
 * Translates between the prefix character of a user-list entry and a Role, so that what PrefixOf
 * writes RoleOfEntry reads back.
 */
#include "protocol/roles.h"

namespace kartoplan {

bool IsRolePrefix(char c) {
    return c == '@' || c == '*' || c == '+';
}

Role RoleOfEntry(std::string_view entry) {
    if (entry.empty())
        return Role::None;
    switch (entry.front()) {
        case '@':
            return Role::Operator;
        case '*':
            return Role::Editor;
        case '+':
            return Role::User;
        default:
            return Role::None;
    }
}

std::string_view NameOfEntry(std::string_view entry) {
    // At most one character comes off, so "@*anna" gives "*anna"; the result still points into the
    // caller's text.
    if (!entry.empty() && IsRolePrefix(entry.front()))
        entry.remove_prefix(1);
    return entry;
}

std::string_view PrefixOf(Role role) {
    switch (role) {
        case Role::Operator:
            return "@";
        case Role::Editor:
            return "*";
        case Role::User:
            return "+";
        case Role::None:
            break;
    }
    return "";
}

}  // namespace kartoplan
