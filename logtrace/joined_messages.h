#pragma once
// A LogTrace line may hold several messages that one network read joined (recordings made by
// other programs); the replay takes them apart with the same framing as a live connection.

#include <functional>
#include <string_view>

namespace kartoplan {

using EachMessage = std::function<void(std::string_view message)>;
// Hands each message of one line to `each`, in order.
using MessageSplitter = std::function<void(std::string_view line, const EachMessage& each)>;

// The framing of host messages applied to one whole line. The empty line, and a line the
// framing finds no message in, is handed on as one message, so it still ends a run of chat.
void SplitJoinedMessages(std::string_view line, const EachMessage& each);

}  // namespace kartoplan
