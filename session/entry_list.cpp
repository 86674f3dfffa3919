/*
 * Keeps the entries back to back in one string beside a list of their start offsets; an entry ends
 * where the next one starts or where the text ends. A change therefore edits the text and then
 * corrects the offsets behind the spot. Before an edit, Writable gives the list a text of its own
 * if a snapshot still shares it. AppendExactFields stands apart from the class and brings a
 * payload into the form of an entry.
 */
#include "session/entry_list.h"

#include "protocol/message_codec.h"

namespace kartoplan {

// The index must be below Size(), which is not checked. The view holds only until the list
// changes.
std::string_view EntryList::Entry(std::size_t index) const {
    const std::size_t begin = starts_[index];
    const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_->size();
    return std::string_view(*text_).substr(begin, end - begin);
}

void EntryList::Append(std::string_view head, std::string_view tail) {
    std::string& text = Writable();
    // The old length is the new entry's offset, so it is recorded before the text grows.
    starts_.push_back(text.size());
    text.append(head);
    text.append(tail);
}

void EntryList::InsertAt(std::size_t index, std::string_view entry) {
    if (index == starts_.size()) {
        Append(entry);
        return;
    }
    const std::size_t at = starts_[index];
    Writable().insert(at, entry);
    // With starts 0 and 4, putting 3 bytes before entry 1 gives 0, 4, 4 here and 0, 4, 7 after the
    // loop.
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(index), at);
    for (std::size_t i = index + 1; i < starts_.size(); ++i)
        starts_[i] += entry.size();
}

void EntryList::RemoveAt(std::size_t index) {
    const std::size_t length = Entry(index).size();
    Writable().erase(starts_[index], length);
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(index));
    for (std::size_t i = index; i < starts_.size(); ++i)
        starts_[i] -= length;
}

// The list must not be empty.
void EntryList::RemoveLast() {
    Writable().resize(starts_.back());
    starts_.pop_back();
}

void EntryList::ReplaceAt(std::size_t index, std::string_view entry) {
    const std::size_t length = Entry(index).size();
    Writable().replace(starts_[index], length, entry);
    for (std::size_t i = index + 1; i < starts_.size(); ++i) {
        // Later entries start at least length bytes in, so subtracting first cannot go below zero.
        starts_[i] = starts_[i] - length + entry.size();
    }
}

void EntryList::Clear() {
    // A shared text is left to its holders and replaced by an empty one, which spares the copy
    // Writable would make.
    if (text_.use_count() > 1) {
        text_ = std::make_shared<std::string>();
    } else {
        text_->clear();
    }
    starts_.clear();
}

std::size_t EntryList::FindByFirstField(std::string_view key) const {
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        std::string_view rest = Entry(i);
        if (NextField(rest) == key)
            return i;
    }
    return starts_.size();
}

std::string& EntryList::Writable() {
    if (text_.use_count() > 1)
        text_ = std::make_shared<std::string>(*text_);
    return *text_;
}

void AppendExactFields(std::string& out, std::string_view payload,
                       std::span<const std::size_t> maxBytes) {
    // The fields that are exact already, as every field of a well-behaved peer is, are appended
    // in one piece; cutting and closing start at the first one that is not.
    std::size_t exact = 0;  // bytes of payload that are exact fields
    std::size_t field = 0;
    for (; field < maxBytes.size(); ++field) {
        const char* start = payload.data() + exact;
        const char* amp = FindAmpersand(start, payload.data() + payload.size());
        // A last field without its '&' is not exact either, as the '&' has yet to be added. With
        // limits 3 and 3, "ab&wxyz&" is copied up to "ab&", and the loop below adds "wxy&".
        if (amp == payload.data() + payload.size() ||
            static_cast<std::size_t>(amp - start) > maxBytes[field]) {
            break;
        }
        exact = static_cast<std::size_t>(amp - payload.data()) + 1;
    }
    out.append(payload.substr(0, exact));
    payload.remove_prefix(exact);
    for (; field < maxBytes.size(); ++field)
        AppendField(out, NextField(payload).substr(0, maxBytes[field]));
}

}  // namespace kartoplan
