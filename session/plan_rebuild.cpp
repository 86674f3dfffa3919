/*
 * Turns a plan into a fixed list of requests up front, then hands them out one by one against the
 * host's relays. The constructor decides what is sent and what is left out; afterwards just sent_
 * and relayed_ move, and sent_ is at most one ahead. The caller alternates Next and Received, and
 * uses WakeAtMs and TimedOut for the waits that no message ends.
 */
#include "session/plan_rebuild.h"

#include "map/tool_messages.h"
#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"
#include "session/host_scene.h"

namespace kartoplan {
namespace {

constexpr std::string_view kAddObject = "add_object&";

// Whether the host would store and relay the request's fields as they are.
bool FieldsFit(std::string_view request) {
    // Limits are matched to fields in order. A command the catalogue lacks has no limits here, so
    // its request counts as fitting.
    const SplitText split = SplitCommand(request);
    const auto command = FindCommand(split.command);
    std::string_view rest = split.rest;
    for (const std::size_t limit :
         command ? FieldLimitsOf(*command) : std::span<const std::size_t>())
        if (NextField(rest).size() > limit)
            return false;
    return true;
}

// The host's relay of a request: the request itself, a position with its new id in front.
bool IsRelayOf(std::string_view relay, std::string_view request) {
    // For example, add_object&A& is matched by add_object&7&A&: the 7 is skipped and the rest must
    // be equal. Other requests have to come back unchanged.
    if (!request.starts_with(kAddObject))
        return relay == request;
    if (!relay.starts_with(kAddObject))
        return false;
    std::string_view fields = relay.substr(kAddObject.size());
    NextField(fields);  // the id
    return fields == request.substr(kAddObject.size());
}

}  // namespace

PlanRebuild::PlanRebuild(const Plan& plan, Options options)
    : spacePositions_(options.spacePositions) {
    if (options.setScenario)
        Add("set_scene&" + plan.scenario, false);
    Add("remove_all&", false);
    // Counts from zero, because remove_all goes out first. Entries left out for a long field do
    // not use up the bound.
    std::size_t positions = 0;
    for (const PositionEntry& p : plan.positions) {
        std::string request = AddObjectMessage({p.x, p.y}, p.name, p.IsCT());
        if (positions < HostScene::kMaxPositions && FieldsFit(request)) {
            Add(std::move(request), true);
            ++positions;
        } else {
            ++leftOut_;
        }
    }
    std::size_t lines = 0;
    for (const LineEntry& line : plan.lines) {
        std::string request = "drawline&" + line.Format();
        if (lines < HostScene::kMaxLines && FieldsFit(request)) {
            Add(std::move(request), false);
            ++lines;
        } else {
            ++leftOut_;
        }
    }
    std::size_t texts = 0;
    for (const TextEntry& text : plan.texts) {
        std::string request = "drawtext&" + text.Format();
        if (texts < HostScene::kMaxTexts && FieldsFit(request)) {
            Add(std::move(request), false);
            ++texts;
        } else {
            ++leftOut_;
        }
    }
    if (plan.pointer)
        Add(SetPointerMessage({plan.pointer->x, plan.pointer->y}), false);
}

void PlanRebuild::Add(std::string request, bool isPosition) {
    requests_.push_back({std::move(request), isPosition});
}

std::optional<std::string> PlanRebuild::Next(int64_t nowMs) {
    // A request still waiting for its relay blocks the next one.
    if (sent_ > relayed_ || sent_ == requests_.size())
        return std::nullopt;
    const Request& request = requests_[sent_];
    if (request.isPosition && spacePositions_ && lastPositionAtMs_ &&
        nowMs < *lastPositionAtMs_ + kPositionSpacingMs)
        return std::nullopt;
    if (request.isPosition)
        lastPositionAtMs_ = nowMs;
    sentAtMs_ = nowMs;
    ++sent_;
    return request.text;
}

void PlanRebuild::Received(std::string_view message) {
    if (sent_ > relayed_ && IsRelayOf(message, requests_[sent_ - 1].text))
        ++relayed_;
}

bool PlanRebuild::TimedOut(int64_t nowMs) const {
    return sent_ > relayed_ && nowMs - sentAtMs_ >= kRelayTimeoutMs;
}

// A request that needs no spacing gives -1 too, so Next has to be asked after Received and not
// just at this time.
int64_t PlanRebuild::WakeAtMs() const {
    if (sent_ > relayed_)
        return sentAtMs_ + kRelayTimeoutMs;
    if (sent_ < requests_.size() && requests_[sent_].isPosition && spacePositions_ &&
        lastPositionAtMs_)
        return *lastPositionAtMs_ + kPositionSpacingMs;
    return -1;
}

}  // namespace kartoplan
