#include "logtrace/trace_plan.h"

#include <sys/stat.h>

#include <cerrno>

#include "logtrace/joined_messages.h"
#include "logtrace/trace_reader.h"
#include "session/server_message_dispatcher.h"

namespace kartoplan {
namespace {

// Applies messages to the scene alone: no chat, no sounds, nothing sent, and every scenario
// with a safe name counts as loaded, since a plan keeps only its name.
class Offline final : public ClientView, public MessageSender, public ScenarioSource {
  public:
    void AddChatLine(std::string_view, bool) override {}
    void PlayCue(std::string_view) override {}
    void SetCaption(std::string_view) override {}
    void RefillUserList() override {}
    void UpdateCommandState() override {}
    void Disconnect() override {}
    void ReportPicture(const PictureReport&) override {}
    void Send(std::string_view) override {}
    ScenarioPicture Load(std::string_view) override { return {ScenarioStatus::Loaded, {}}; }
};

class StillClock final : public Clock {
  public:
    LocalDateTime Now() const override { return {}; }
    int64_t MonotonicMs() const override { return 0; }
};

TraceProblem Problem(TraceProblem::Kind kind, const std::string& path, int errorCode = 0) {
    TraceProblem problem;
    problem.kind = kind;
    problem.path = path;
    problem.errorCode = errorCode;
    return problem;
}

}  // namespace

TracePlan PlanOfTrace(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {std::nullopt, Problem(TraceProblem::Kind::OpenFailed, path, errno)};
    if (status.st_size > kMaxTracePlanBytes)
        return {std::nullopt, Problem(TraceProblem::Kind::TooLargeForPlan, path)};
    TraceReader reader;
    if (auto problem = reader.Open(path))
        return {std::nullopt, problem};

    ClientState state;
    state.replay.replaying = true;
    Offline offline;
    StillClock clock;
    ServerMessageDispatcher dispatcher(state, offline, offline, offline, clock);
    std::optional<TraceProblem> failure;
    std::string line;
    for (;;) {
        const ReadStatus read = reader.Next(line);
        if (read == ReadStatus::End)
            break;
        if (read == ReadStatus::Failed)
            return {std::nullopt, reader.Problem()};
        SplitJoinedMessages(line, [&](std::string_view message) {
            if (failure)
                return;
            const DispatchOutcome outcome = dispatcher.HandleServerMessage(message);
            if (outcome.failed) {
                failure = Problem(TraceProblem::Kind::MessageFailed, path);
                failure->detail = outcome.error;
            }
        });
        if (failure)
            return {std::nullopt, failure};
    }
    return {PlanOf(state.scene), std::nullopt};
}

}  // namespace kartoplan
