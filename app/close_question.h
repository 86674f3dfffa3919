#pragma once
// Whether closing the program needs a confirmation, and which question it asks.

#include <QString>
#include <optional>

namespace kartoplan {

// The question for the current connection state; nothing when no connection is active. The
// host's own client is connected too, but only the host's question is asked.
std::optional<QString> CloseQuestion(bool hostActive, bool clientActive);

}  // namespace kartoplan
