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

#include <cstdint>
#include <optional>

#include "session/host_scene.h"

namespace kartoplan {

class ListRebuild {
  public:
    static constexpr int64_t kPauseMs = 100;

    enum class Message : uint8_t { RemoveText, RemoveLines, Lines, Texts };

    // An edit of that list the connection did not hear of.
    void Owe(ItemList list) { (list == ItemList::Lines ? lines_ : texts_) = true; }
    bool Owes() const { return lines_ || texts_; }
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
    int64_t nextMs_ = 0;
};

}  // namespace kartoplan
