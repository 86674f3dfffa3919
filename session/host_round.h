#pragma once
// The phases a session host keeps (the feature "phases"): every phase's name, round time, note
// and board. The current phase's board is the session's scene, on which everything that
// exists acts; the others are kept here. Each change checks its request first and changes
// nothing when the request is against the rules.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/host_scene.h"

namespace kartoplan {

struct HostPhase {
    std::string name;  // Windows-1252, no control byte; empty: shown as "Phase N"
    std::string time;  // "m:ss", or empty
    std::string note;  // Windows-1252, lines separated by "\n"
    HostScene board;   // the current phase's is stale: the scene holds it
};

class HostRound {
  public:
    HostRound() : phases_(1) {}
    // The phases as kept elsewhere, the first one current (its board the scene's); none is
    // one empty phase.
    explicit HostRound(std::vector<HostPhase> phases);

    std::size_t Count() const { return phases_.size(); }
    std::size_t Current() const { return current_; }
    const HostPhase& At(std::size_t index) const { return phases_[index]; }
    // Grows with every change of the phases, their names, times or notes (boards are the
    // scene's revision): whoever keeps a copy elsewhere compares it.
    uint64_t Revision() const { return revision_; }
    // Over every phase, the current one's as the scene holds it.
    std::size_t LineCount(const HostScene& scene) const;
    std::size_t TextCount(const HostScene& scene) const;

    // Another phase current: the scene holds its board, the one before keeps what the scene
    // held. False for the current phase or one that is not there.
    bool Show(std::size_t index, HostScene& scene);
    // A copy of the current phase, without name, time or note, put in after it and current
    // (the scene stays as it is). The caller checks the bounds first.
    void AddCopy(const HostScene& scene);
    // False for the only phase or one that is not there. A current phase removed makes the
    // next one current (the one before, when it was the last): its board goes on the scene.
    bool Remove(std::size_t index, HostScene& scene);
    // order: every phase's place before, in its new order (ParsePhaseOrder); the current
    // phase stays current. False for another count of phases, and for the order as it is.
    bool Reorder(const std::vector<std::size_t>& order);
    // The name cut to kMaxPhaseNameBytes, the note to kMaxPhaseNoteFieldBytes, control bytes
    // removed (the note keeps its line breaks); the time "m:ss" (0:00 to 9:59) or empty.
    // False for a phase that is not there or a time of another form.
    bool Rename(std::size_t index, std::string_view name);
    bool SetTime(std::size_t index, std::string_view time);
    bool SetNote(std::size_t index, std::string_view note);
    // One phase without name, time or note, the scene's: a new scenario.
    void Collapse();

    // phase_round's entries: each phase in order, its own entry first, then, but for the
    // current phase (whose board is the scene's), its positions, lines, text markers and
    // pointer.
    std::string SnapshotEntries() const;

  private:
    std::vector<HostPhase> phases_;
    std::size_t current_ = 0;
    uint64_t revision_ = 0;
};

// A phase's place as a request names it, or Count() when it names none.
std::size_t PhaseIndexOf(const HostRound& round, std::string_view field);

}  // namespace kartoplan
