#pragma once
// The output a host's connections hold for peers that have not taken it yet, summed against
// one limit as the memory it takes: each connection's own (its queue, the socket's buffers,
// TLS's plain and encrypted bytes with the blocks they lie in), and every shared snapshot once, for
// as long as any connection still has a piece of it queued. Past the limit the connections holding
// the most unsent output are cut off first, until the rest fits. One thread, no locks.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "session/shared_text.h"

namespace kartoplan {

class FramedConnection;

class OutputBudget {
  public:
    explicit OutputBudget(std::size_t limit) : limit_(limit) {}
    OutputBudget(const OutputBudget&) = delete;
    OutputBudget& operator=(const OutputBudget&) = delete;

    // The connections that count; a connection joins when it is made and leaves when it ends.
    void Join(FramedConnection* connection);
    void Leave(FramedConnection* connection);

    // Memory a connection holds for its peer alone.
    void AddOwn(std::size_t bytes) { held_ += bytes; }
    void RemoveOwn(std::size_t bytes) { held_ -= bytes; }
    // One queued piece of a shared text, and its end.
    void Hold(const SharedText& text);
    void Release(const SharedText& text);

    // Cuts off the connections holding the most unsent output while the sum is over the limit.
    void CutIfOver() {
        if (held_ > limit_)
            CutBiggest();
    }

  private:
    void CutBiggest();

    std::size_t limit_;
    std::size_t held_ = 0;
    // Queued pieces per shared text; a text is counted while it has any.
    std::unordered_map<const std::string*, std::size_t> pieces_;
    std::vector<FramedConnection*> members_;
};

}  // namespace kartoplan
