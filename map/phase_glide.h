#pragma once
// The change from one phase's board to the next, as the window, the GIF and the web page show
// it: a position on both boards (the same name and team) glides from its old place to its new,
// what is on one board only fades out or in, and what is on both stays. Worked out once per
// change; each frame then only places the positions.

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

    // Lines and text markers on both boards, drawn as they are through the whole change.
    const std::vector<LineEntry>& StayingLines() const { return stayingLines_; }
    const std::vector<TextEntry>& StayingTexts() const { return stayingTexts_; }
    // Those of the old board only, fading out (opacity 1 - eased t), and of the new board
    // only, fading in (opacity eased t).
    const std::vector<LineEntry>& LeavingLines() const { return leavingLines_; }
    const std::vector<TextEntry>& LeavingTexts() const { return leavingTexts_; }
    const std::vector<LineEntry>& EnteringLines() const { return enteringLines_; }
    const std::vector<TextEntry>& EnteringTexts() const { return enteringTexts_; }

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
    std::vector<LineEntry> stayingLines_, leavingLines_, enteringLines_;
    std::vector<TextEntry> stayingTexts_, leavingTexts_, enteringTexts_;
};

}  // namespace kartoplan
