#include "logtrace/joined_messages.h"

#include "protocol/message_framer.h"

namespace kartoplan {

void SplitJoinedMessages(std::string_view line, const EachMessage& each) {
    bool any = false;
    const MessageFramer::Deliver deliver = [&](std::string_view message) {
        any = true;
        each(message);
    };
    // The line is all there is: nothing more can arrive, so the last message ends with it.
    MessageFramer framer(Direction::ToClient, line.size() + 1);
    static_cast<void>(framer.Feed(line, 0, deliver));  // its bound holds the whole line
    framer.FlushIfQuiet(0, deliver, true);
    if (!any)
        each(line);
}

}  // namespace kartoplan
