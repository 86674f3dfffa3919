#pragma once
// The phases of a round and the glides between them as pictures at the map's own size, as the
// map shows them: a phase is the BoardPicture of its board; a frame of a glide shows the lines
// and text markers that stay, those that leave fading out and those that come fading in, and
// the pointer and the positions where the glide has them. What the exports draw.

#include <QImage>
#include <cstddef>
#include <span>

#include "map/phase_glide.h"
#include "map/round.h"
#include "map/scenario_facts.h"
#include "pictures/jpeg_picture.h"

namespace kartoplan {

class RoundPictures {
  public:
    // The round is kept by reference. `backdrop` is the scenario's decoded picture; without one
    // the map is black and shows the positions and the pointer only, as the window does.
    // `callouts` ("Ortsnamen") are drawn onto the picture, beneath every item of every phase and
    // glide.
    RoundPictures(const Round& round, const DecodedPicture& backdrop,
                  std::span<const Callout> callouts = {});

    // The scenario's picture without items, one object for every use, so that a PDF holds it once.
    const QImage& Backdrop() const { return backdrop_; }
    QImage Phase(std::size_t index) const;
    // The backdrop with these lines and text markers, in order; the backdrop alone while the
    // map shows no items (no scenario picture).
    QImage WithItems(const std::vector<LineEntry>& staying, const std::vector<LineEntry>& moving,
                     const std::vector<TextEntry>& stayingTexts,
                     const std::vector<TextEntry>& movingTexts) const;

  private:
    const Round& round_;
    DecodedPicture picture_;  // with the callouts
    QImage backdrop_;         // black without a scenario picture
    bool itemsShown_;
};

// The frames of the change from one phase's board to another's. The items of each side are
// drawn once; a frame mixes them where they differ and places the positions and the pointer.
class GlidePictures {
  public:
    GlidePictures(const RoundPictures& pictures, const Plan& from, const Plan& to);

    // The positions and the pointer at t, 0 (the old board) to 1 (the new), the lines and
    // text markers mixed as at `itemsT` (an export may fade them in fewer steps than it moves
    // the positions, so that most of its frames change the positions only).
    QImage At(double t, double itemsT) const;

  private:
    PhaseGlide glide_;
    QImage leaving_;                      // what stays and what leaves
    QImage entering_;                     // what stays and what comes
    std::vector<std::size_t> differing_;  // pixels where the two differ
};

}  // namespace kartoplan
