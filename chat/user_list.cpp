/*
 * Keeps the host's user list as the entries came and answers questions about rights by searching
 * it for a mark followed by the client's own name. The rights nest: CanSpeak falls back on
 * CanEdit, and CanEdit on IsOperator, so a higher mark brings the lower rights with it. Nothing is
 * cached, so a Replace counts from the next question on.
 */
#include "chat/user_list.h"

#include "protocol/message_codec.h"
#include "protocol/windows1252.h"

namespace kartoplan {

void UserList::Replace(std::string_view payload) {
    entries_.clear();
    while (HasField(payload))
        entries_.emplace_back(NextField(payload));
}

bool UserList::HasEntry(std::string_view prefix, std::string_view name) const {
    const std::string wanted = std::string(prefix) + std::string(name);
    for (const auto& entry : entries_) {
        // "@Max" does not match "@Maxi", and an entry "Max" without a mark grants no right.
        if (EqualsIgnoreCase(entry, wanted))
            return true;
    }
    return false;
}

bool UserList::IsOperator(std::string_view myName) const {
    return HasEntry("@", myName);
}

bool UserList::CanEdit(std::string_view myName) const {
    return HasEntry("*", myName) || IsOperator(myName);
}

bool UserList::CanSpeak(std::string_view myName) const {
    return HasEntry("+", myName) || CanEdit(myName);
}

std::optional<std::string> ModerationRequest(Moderation command,
                                             const std::optional<std::string>& selectedEntry,
                                             bool isOperator) {
    if (!selectedEntry || !isOperator)
        return std::nullopt;
    const std::string& entry = *selectedEntry;
    switch (command) {
        case Moderation::MakeOperator:
            // The entry goes out with its mark: "+Max" gives "set_mode&+Max&operator&".
            return "set_mode&" + entry + "&operator&";
        case Moderation::MakeEditor:
            return "set_mode&" + entry + "&editor&";
        case Moderation::MakeUser:
            return "set_mode&" + entry + "&user&";
        case Moderation::MakeNone:
            return "set_mode&" + entry + "&none&";
        case Moderation::Kick:
            return "kick&" + entry;
    }
    return std::nullopt;
}

}  // namespace kartoplan
