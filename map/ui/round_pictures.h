#pragma once
// The phases of a round and the glides between them as pictures at the map's own size, as the
// map shows them: a phase is the BoardPicture of its board; a frame of a glide shows the lines
// and text markers of the old board dissolving into those of the new, and the pointer and the
// positions where the glide has them. What the exports draw.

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
    // The scenario's picture with the callouts, as every picture here starts from; none without
    // a scenario picture.
    const DecodedPicture& Picture() const { return picture_; }
    QImage Phase(std::size_t index) const;
    // The backdrop with the phase's lines and text markers, in their order; the backdrop alone
    // while the map shows no items (no scenario picture).
    QImage Items(std::size_t phase) const;

  private:
    const Round& round_;
    DecodedPicture picture_;  // with the callouts
    QImage backdrop_;         // black without a scenario picture
    bool itemsShown_;
};

// The frames of the change from one phase's board to another's, over the pictures of their
// items (RoundPictures::Items), both kept by reference: a frame places the positions and the
// pointer over the items, drawn once for each side.
class GlidePictures {
  public:
    GlidePictures(const QImage& fromItems, const QImage& toItems, const Plan& from, const Plan& to);

    // The positions and the pointer at t, 0 (the old board) to 1 (the new). The items fade as
    // a dissolve by rows: each pixel where the two sides differ turns from the old side to the
    // new once, its row's turn coming in 8 steps as the eased t passes them, so that a GIF
    // stores each changed pixel once over the whole fade, not in every frame, and in runs.
    QImage At(double t) const;

  private:
    PhaseGlide glide_;
    const QImage& from_;
    const QImage& to_;
    std::vector<std::size_t> differing_;  // pixels where the two differ
};

}  // namespace kartoplan
