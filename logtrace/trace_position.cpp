/*
 * Applies a recording from its first line up to a position given as a line offset and a count of
 * messages done in that line, stopping at the first failure. A recording that ends earlier counts
 * as success.
 */
#include "logtrace/trace_position.h"

#include <string>

namespace kartoplan {

std::optional<TraceProblem> ApplyUpTo(LineSource& lines, TracePosition to,
                                      const MessageSplitter& split, const ApplyMessage& apply) {
    lines.SeekTo(0);
    std::string line;
    std::optional<TraceProblem> failure;
    while (!failure && lines.Offset() <= to.lineOffset) {
        const uint64_t offset = lines.Offset();
        if (offset == to.lineOffset && to.messagesDone == 0)
            break;
        const ReadStatus read = lines.Next(line);
        if (read == ReadStatus::End)
            return std::nullopt;
        if (read == ReadStatus::Failed)
            return lines.Problem();
        // Lines before the target are applied whole; with messagesDone 2, only the first two
        // messages of the target line are.
        uint32_t left = offset == to.lineOffset ? to.messagesDone : UINT32_MAX;
        split(line, [&](std::string_view message) {
            if (failure || left == 0)
                return;
            --left;
            const DispatchOutcome outcome = apply(message);
            if (outcome.failed) {
                failure = TraceProblem{};
                failure->kind = TraceProblem::Kind::MessageFailed;
                failure->detail = outcome.error;
            }
        });
        if (offset == to.lineOffset) {
            // Back to the start of the partly applied line: the caller reads it again and skips
            // messagesDone messages itself.
            lines.SeekTo(offset);
            break;
        }
    }
    return failure;
}

}  // namespace kartoplan
