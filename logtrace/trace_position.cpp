/*
 * Brings a board to a given position by applying the recording from its first line, so the handler
 * must start from an empty board. A source that ends before the position counts as success, with
 * everything applied.
 */
#include "logtrace/trace_position.h"

#include <string>

namespace kartoplan {

Result<void, TraceProblem> ApplyUpTo(LineSource& lines, TracePosition to,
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
            return {};
        if (read == ReadStatus::Failed)
            return Failed{*lines.Problem()};  // a failed source always says why
        // Lines before the target are applied whole. For messagesDone 2 the target line gives its
        // first two messages and the source is set back to its start, so the caller must skip
        // those two when reading on.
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
            lines.SeekTo(offset);
            break;
        }
    }
    if (failure)
        return Failed{std::move(*failure)};
    return {};
}

}  // namespace kartoplan
