/*
 * Animates the change between two boards. The constructor pairs the positions of both once and
 * copies what it needs, so the plans may go afterwards; FrameAt then works out any moment from
 * those pairs without changing them, so frames can be asked for in any order.
 */
#include "map/phase_glide.h"

#include <algorithm>
#include <cmath>

namespace kartoplan {
namespace {

int Between(int a, int b, double t) {
    return static_cast<int>(std::lround(a + (b - a) * t));
}

}  // namespace

double EasedGlide(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Slow at both ends: 0.25 gives 0.0625 * 2.5 = 0.15625, while 0.5 stays 0.5.
    return t * t * (3 - 2 * t);
}

PhaseGlide::PhaseGlide(const Plan& from, const Plan& to)
    : fromPointer_(from.pointer), toPointer_(to.pointer) {
    std::vector<bool> taken(to.positions.size(), false);
    for (const PositionEntry& old : from.positions) {
        Move move{old, std::nullopt};
        for (std::size_t i = 0; i < to.positions.size(); ++i) {
            const PositionEntry& next = to.positions[i];
            // A position of the new board is taken once. Of two old ones with the same name and
            // team and a single new one, the first glides and the second fades out.
            if (!taken[i] && next.name == old.name && next.IsCT() == old.IsCT()) {
                taken[i] = true;
                move.to = next;
                break;
            }
        }
        moves_.push_back(std::move(move));
    }
    for (std::size_t i = 0; i < to.positions.size(); ++i) {
        if (!taken[i])
            moves_.push_back(Move{std::nullopt, to.positions[i]});
    }
}

GlideFrame PhaseGlide::FrameAt(double t) const {
    const double eased = EasedGlide(t);
    GlideFrame frame;
    frame.positions.reserve(moves_.size());
    for (const Move& move : moves_) {
        if (move.from && move.to) {
            // The copy comes from the new board, so everything but the place is already the new
            // state.
            PositionEntry at = *move.to;
            at.x = Between(move.from->x, move.to->x, eased);
            at.y = Between(move.from->y, move.to->y, eased);
            frame.positions.push_back({std::move(at), 1});
        } else if (move.from) {
            frame.positions.push_back({*move.from, 1 - eased});
        } else {
            // A move has at least one side, so `to` is set here.
            frame.positions.push_back({*move.to, eased});
        }
    }
    if (fromPointer_ && toPointer_) {
        frame.pointer = FadingEntry<PointerPoint>{{Between(fromPointer_->x, toPointer_->x, eased),
                                                   Between(fromPointer_->y, toPointer_->y, eased)},
                                                  1};
    } else if (fromPointer_) {
        frame.pointer = FadingEntry<PointerPoint>{*fromPointer_, 1 - eased};
    } else if (toPointer_) {
        frame.pointer = FadingEntry<PointerPoint>{*toPointer_, eased};
    }
    return frame;
}

}  // namespace kartoplan
