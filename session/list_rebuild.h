#pragma once
// The lines or text markers anew, with the original messages, for a connection that did not
// greet with "edit" and so hears nothing of an edit. An original client empties its list and
// repaints on remove_lines and remove_text, paints an unasked list on top of what it shows,
// and then asks for what follows in the join chain (the text markers after the lines, the
// pointer after those). So the rebuild is a removal per list changed, then the lines (whose
// answer brings the text markers) or else the text markers.
//
// The original client takes each read as one message: two messages that reach it back to back
// would be read as the first alone. So the host lets kPauseMs pass after each of them, also
// before the first of a rebuild that follows another; edits meanwhile join the rebuild on its
// way, whose list goes out as it stands then.
//
// A change of the current phase (the feature "phases") is the whole board anew: remove_all,
// then an unasked send_objectlist, after which the original client asks for the lines, the
// text markers and the pointer itself. It supersedes the lists owed, and changes in quick
// succession collapse into one: the positions go out as they stand when they are due.

#include <cstdint>
#include <optional>

#include "session/host_scene.h"

namespace kartoplan {

class ListRebuild {
  public:
    static constexpr int64_t kPauseMs = 100;

    enum class Message : uint8_t { RemoveText, RemoveLines, Lines, Texts, RemoveAll, Positions };

    // An edit of that list the connection did not hear of; nothing while the board is owed,
    // whose lists the client asks for anew.
    void Owe(ItemList list) {
        if (!board_)
            (list == ItemList::Lines ? lines_ : texts_) = true;
    }
    // Another board is the current phase's.
    void OweBoard();
    bool Owes() const { return lines_ || texts_ || board_; }
    // When the next message may go out (monotonic time); only while Owes().
    int64_t DueMs() const { return nextMs_; }
    // The message to send now, once the pause before it is over; none while it is not, or when
    // nothing is owed.
    std::optional<Message> Next(int64_t nowMs);

  private:
    bool lines_ = false;
    bool texts_ = false;
    bool linesRemoved_ = false;
    bool textsRemoved_ = false;
    bool board_ = false;
    bool boardRemoved_ = false;
    int64_t nextMs_ = 0;
};

}  // namespace kartoplan
