#pragma once
// The client's copy of the host's user list and the rights this client reads from it, plus
// the moderation requests an operator sends from the list's popup menu.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

class UserList {
  public:
    // Replaces the entries with those of a send_userlist payload, in the host's order.
    // Stops at text without a closing "&", so a cut-off read cannot loop.
    void Replace(std::string_view payload);
    void Clear() { entries_.clear(); }

    const std::vector<std::string>& Entries() const { return entries_; }

    // Whole entries, letter case ignored: "@" + name, "*"/"@" + name, "+"/"*"/"@" + name.
    bool IsOperator(std::string_view myName) const;
    bool CanEdit(std::string_view myName) const;
    bool CanSpeak(std::string_view myName) const;

  private:
    bool HasEntry(std::string_view prefix, std::string_view name) const;

    std::vector<std::string> entries_;
};

enum class Moderation { MakeOperator, MakeEditor, MakeUser, MakeNone, Kick };

// The request for a popup command on the selected entry (shown text, prefix included);
// nothing without a selection or without operator rights.
[[nodiscard]] std::optional<std::string> ModerationRequest(
    Moderation command, const std::optional<std::string>& selectedEntry, bool isOperator);

}  // namespace kartoplan
