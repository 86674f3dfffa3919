#pragma once
// An ordered list of scene entries ("f1&f2&...&" each) kept as one contiguous text, so that a
// list answer is the stored text itself and never has to be assembled per request.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/shared_text.h"

namespace kartoplan {

class EntryList {
  public:
    std::size_t Size() const { return starts_.size(); }
    bool Empty() const { return starts_.empty(); }
    std::string_view Entry(std::size_t index) const;
    // All entries concatenated, in list order.
    std::string_view Text() const { return *text_; }
    // The same text to be sent from where it lies; later changes of the list leave it as it is.
    SharedText Snapshot() const { return text_; }

    // Appends one entry made of the given pieces, written one after the other.
    void Append(std::string_view head, std::string_view tail = {});
    // Puts an entry before the one at index; Size() appends.
    void InsertAt(std::size_t index, std::string_view entry);
    void RemoveAt(std::size_t index);
    void RemoveLast();
    void ReplaceAt(std::size_t index, std::string_view entry);
    void Clear();

    // The first entry whose first field equals key, or Size() when there is none.
    std::size_t FindByFirstField(std::string_view key) const;

  private:
    // The text to change: written in place unless a snapshot of it is still held.
    std::string& Writable();

    std::shared_ptr<std::string> text_ = std::make_shared<std::string>();
    std::vector<std::size_t> starts_;  // offset of each entry in text_
};

// Appends one field per entry of maxBytes, taken from payload with NextField and cut to that
// many bytes, each followed by "&": fields the payload lacks are written empty, fields beyond
// them are dropped.
void AppendExactFields(std::string& out, std::string_view payload,
                       std::span<const std::size_t> maxBytes);

}  // namespace kartoplan
