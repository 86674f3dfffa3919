#include "platform/net/output_budget.h"

#include <algorithm>
#include <utility>

#include "platform/net/framed_connection.h"

namespace kartoplan {

void OutputBudget::Join(FramedConnection* connection) {
    members_.push_back(connection);
}

void OutputBudget::Leave(FramedConnection* connection) {
    std::erase(members_, connection);
}

// A shared text counts what its allocation holds, which its making may have left larger than
// the text.
void OutputBudget::Hold(const SharedText& text) {
    if (pieces_[text.get()]++ == 0)
        held_ += text->capacity();
}

void OutputBudget::Release(const SharedText& text) {
    if (--pieces_.at(text.get()) == 0) {
        held_ -= text->capacity();
        pieces_.erase(text.get());
    }
}

void OutputBudget::CutBiggest() {
    // A copy to walk, so members_ may change while connections are being cut.
    std::vector<std::pair<std::size_t, FramedConnection*>> byUnsent;
    byUnsent.reserve(members_.size());
    for (FramedConnection* connection : members_)
        byUnsent.emplace_back(connection->Unsent(), connection);
    std::sort(byUnsent.begin(), byUnsent.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    // A cut releases what only that connection held; a snapshot others still wait for stays.
    for (const auto& [unsent, connection] : byUnsent) {
        if (held_ <= limit_)
            break;
        connection->CutOff();
    }
}

}  // namespace kartoplan
