#pragma once
// The change from one phase's board to the next, as the window, the GIF and the web page show
// it: a position on both boards (the same name and team) glides from its old place to its new,
// one on a board only fades out or in, and so does the pointer. Paired once per change; each
// frame then only places them. Lines and text markers cross-fade as pictures, drawn by the
// caller.

#include <optional>
#include <vector>

#include "map/plan.h"

namespace kartoplan {

// How far a frame is into the change, 0 to 1, eased in and out as a glide looks natural.
double EasedGlide(double t);

template <typename Entry>
struct FadingEntry {
    Entry entry;
    double opacity = 1;  // 0 to 1
};

struct GlideFrame {
    std::vector<FadingEntry<PositionEntry>> positions;
    std::optional<FadingEntry<PointerPoint>> pointer;
};

class PhaseGlide {
  public:
    PhaseGlide(const Plan& from, const Plan& to);

    // The positions and the pointer at t (0: the old board, 1: the new).
    GlideFrame FrameAt(double t) const;

  private:
    struct Move {
        std::optional<PositionEntry> from;
        std::optional<PositionEntry> to;
    };
    std::vector<Move> moves_;
    std::optional<PointerPoint> fromPointer_;
    std::optional<PointerPoint> toPointer_;
};

}  // namespace kartoplan
