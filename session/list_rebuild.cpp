/*
 * Hands out the messages of a rebuild one per call, at least kPauseMs apart. Owed work is kept
 * only as flags, which Next works off with the board before the lists.
 */
#include "session/list_rebuild.h"

#include <utility>

namespace kartoplan {

void ListRebuild::OweBoard() {
    // The lists follow the positions at the client's own request.
    lines_ = texts_ = linesRemoved_ = textsRemoved_ = false;
    // boardRemoved_ is left as it is: a further change between RemoveAll and Positions causes no
    // second removal.
    board_ = true;
}

std::optional<ListRebuild::Message> ListRebuild::Next(int64_t nowMs) {
    if (!Owes() || nowMs < nextMs_)
        return std::nullopt;
    nextMs_ = nowMs + kPauseMs;
    if (board_) {
        // exchange returns the old flag, so the first call sends the removal and the next one the
        // positions.
        if (!std::exchange(boardRemoved_, true))
            return Message::RemoveAll;
        board_ = boardRemoved_ = false;
        return Message::Positions;
    }
    if (texts_ && !textsRemoved_) {
        textsRemoved_ = true;
        return Message::RemoveText;
    }
    if (lines_ && !linesRemoved_) {
        linesRemoved_ = true;
        return Message::RemoveLines;
    }
    const Message list = lines_ ? Message::Lines : Message::Texts;
    lines_ = texts_ = linesRemoved_ = textsRemoved_ = false;
    return list;
}

}  // namespace kartoplan
