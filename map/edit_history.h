#pragma once
// Undo and redo of this user's own changes to the board, on this copy only: positions added,
// moved or deleted, lines and text markers added, moved, recoloured or deleted. A change counts
// once the host's relay of it is back. Each undo is the request that reverses it, built against
// the board as it is then; an undo (or redo) whose item someone else changed meanwhile is
// skipped with a line in the chat log, and the next one is tried. While a request of this
// user's own waits for its relay, undo and redo wait behind it, so a quick series of them acts
// on the board each one left.
//
// Plain C++ without a clock: the caller passes the monotonic time and the board, and sends what
// it is given.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "map/client_scene.h"
#include "protocol/message_catalogue.h"

namespace kartoplan {

// One change of one item: what it was and what it became. An item the change added has no
// `before`, one it deleted no `after`.
template <typename Entry>
struct ItemChange {
    std::size_t index = 0;  // lines and text markers: the place in the list
    std::optional<Entry> before;
    std::optional<Entry> after;

    bool operator==(const ItemChange&) const = default;
};
using BoardChange =
    std::variant<ItemChange<PositionEntry>, ItemChange<LineEntry>, ItemChange<TextEntry>>;

struct EditHistoryHooks {
    std::function<void(std::string_view request)> send;
    std::function<void(std::string_view line)> say;  // a line of the chat log
    std::function<void()> changed;                   // what CanUndo and CanRedo say may differ
};

class EditHistory {
  public:
    // Changes kept each way; older ones are forgotten.
    static constexpr std::size_t kMostChanges = 100;
    // A request whose relay is not back by then was ignored by the host.
    static constexpr int64_t kRelayWaitMs = 5000;

    explicit EditHistory(EditHistoryHooks hooks) : hooks_(std::move(hooks)) {}

    // Sends a request of this user's own. A change of the board among them (add_object,
    // move_object, remove_object, drawline, drawtext and the edit requests) is remembered as
    // it changes `scene`, the board before it, and kept once its relay is back.
    void Send(std::string_view request, const ClientScene& scene, int64_t nowMs);
    // A message of the host, after it was applied to `scene`. remove_all and set_scene end the
    // board the changes were made on: the history is emptied.
    // command is the one the framing found in the message.
    void Applied(Command command, std::string_view message, const ClientScene& scene,
                 int64_t nowMs);

    void Undo(const ClientScene& scene, int64_t nowMs);
    void Redo(const ClientScene& scene, int64_t nowMs);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // Gives up on relays that did not come back in time, then runs the undo and redo that
    // waited for them. DeadlineMs tells when (monotonic time), or -1 when nothing waits.
    void Tick(const ClientScene& scene, int64_t nowMs);
    int64_t DeadlineMs() const;

    // A new session, the end of one.
    void Clear();

  private:
    enum class Origin : uint8_t { New, Undo, Redo };
    struct Request {
        std::string text;
        std::string relay;        // what the host sends back when it took the request
        bool relayHasId = false;  // add_object: the host puts the position's id in front
    };
    struct Waiting {
        Request request;
        Origin origin;
        BoardChange change;  // the change the history keeps once the relay is back
        int64_t sentMs;
    };

    void Await(Waiting waiting);
    void Step(Origin origin, const ClientScene& scene, int64_t nowMs);
    void RunWaitingSteps(const ClientScene& scene, int64_t nowMs);
    void Keep(const Waiting& waiting, Command relayed, std::string_view relay,
              const ClientScene& scene);
    void GiveUp(const Waiting& waiting);
    void SaySkipped(Origin origin, const BoardChange& change);
    static bool Answers(const Request& request, std::string_view message);

    EditHistoryHooks hooks_;
    std::deque<BoardChange> undo_;  // newest last
    std::deque<BoardChange> redo_;
    std::deque<Waiting> waiting_;  // in the order sent
    std::deque<Origin> steps_;     // undo and redo asked for while a relay is awaited
};

}  // namespace kartoplan
