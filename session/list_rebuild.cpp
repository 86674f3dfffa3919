/*
 * Gives out one message per due call: the removals owed, then a single list that settles the debt.
 */
#include "session/list_rebuild.h"

namespace kartoplan {

std::optional<ListRebuild::Message> ListRebuild::Next(int64_t nowMs) {
    if (!Owes() || nowMs < nextMs_)
        return std::nullopt;
    nextMs_ = nowMs + kPauseMs;
    if (texts_ && !textsRemoved_) {
        textsRemoved_ = true;
        return Message::RemoveText;
    }
    if (lines_ && !linesRemoved_) {
        linesRemoved_ = true;
        return Message::RemoveLines;
    }
    const Message list = lines_ ? Message::Lines : Message::Texts;
    // With the removal flags cleared too, a later edit starts with its removal again.
    lines_ = texts_ = linesRemoved_ = textsRemoved_ = false;
    return list;
}

}  // namespace kartoplan
